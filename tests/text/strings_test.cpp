// Trimming, repeating, fixed-width cuts and list items.
#include "text/strings.h"

#include <gtest/gtest.h>

using text::ListItem;

// Items count from 1. An empty item and a position outside the list both give "", so the result
// alone cannot tell them apart. Blanks around an item stay.
TEST(ListItem, Cases) {
  struct Case {
    const char* list;
    int n;
    const char* want;
  } cases[] = {{"A,B,C,D,E,F,G,H,I,J,K,L,M,N,O", 1, "A"},
               {"A,B,C,D,E,F,G,H,I,J,K,L,M,N,O", 15, "O"},
               {"A,B,C,D,E,F,G,H,I,J,K,L,M,N,O", 16, ""},
               {"A,B,C,D,E,F,G,H,I,J,K,L,M,N,O", 0, ""},
               {"whole", 1, "whole"},
               {"whole", 2, ""},
               {"a,,c", 2, ""},
               {"a,,c", 3, "c"},
               {" a , b", 2, " b"}};
  for (const auto& c : cases) EXPECT_EQ(ListItem(c.list, c.n, ","), c.want) << c.list << " " << c.n;
  // The separator matches as a whole; split at single colons, item 2 would be empty.
  EXPECT_EQ(ListItem("a::b::c", 2, "::"), "b");
  EXPECT_EQ(ListItem("a,b", -1, ","), "");
}

TEST(Strings, TrimRepeatAndFit) {
  EXPECT_EQ(text::trimBlanks("  Jo Ann  "), "Jo Ann");
  EXPECT_EQ(text::trimBlanks("   "), "");
  EXPECT_EQ(text::trimBlanks(""), "");
  EXPECT_EQ(text::repeatText("=-", 3), "=-=-=-");
  EXPECT_EQ(text::repeatText("=", 0), "");
  // A negative count acts as zero.
  EXPECT_EQ(text::repeatText("=", -2), "");
  // The result has exactly the width asked for, cut or padded with blanks on the right.
  EXPECT_EQ(text::fitWidth("abcdef", 4), "abcd");
  EXPECT_EQ(text::fitWidth("ab", 4), "ab  ");
  EXPECT_EQ(text::fitWidth("ab", 0), "");
}

// Filling in capability strings without the terminal library: the parts of the terminfo
// parameter language the terminal types drawn in do not all use (the screen diff's cases cover
// those that do). The expected strings are what the terminal library makes of the same input.
#include "terminal/capability_strings.h"

#include <gtest/gtest.h>

namespace {

TEST(CapabilityStrings, ParametersFilledIn) {
  const struct {
    const char* capability;
    int p1;
    int p2;
    const char* expanded;
  } cases[] = {
      {"%p1%c%p2%c", 65, 0, "A\x80"},  // a NUL character is sent as 0x80
      {"%p1%{10}%/%{48}%+%c%p1%{10}%m%{48}%+%c", 42, 0, "42"},
      {"%p1%:-4d|%p2%03d|%p1%x|%p1%#o", 7, 5, "7   |005|7|07"},
      {"%p1%PA%p2%Pb%gb%gA%-%d", 3, 10, "7"},
      {"%?%p1%{1}%=%t one%e%p1%{2}%=%t two%e other%;", 2, 0, " two"},
      {"%?%p1%t%?%p2%t both%e first%;%e none%;", 1, 0, " first"},
      {"%'x'%c%%%i%p1%d", 4, 0, "x%5"},
      {"%p1%p2%>%d%p1%p2%<%d%p1%!%d%p1%~%d%p1%p2%&%d%p1%p2%|%d%p1%p2%^%d", 6, 3, "100-7275"},
      {"\x1b[%i%p1%d;%p2%dH$<5>", 0, 0, "\x1b[1;1H$<5>"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(terminal::expandParameters(c.capability, {c.p1, c.p2}), c.expanded) << c.capability;
}

TEST(CapabilityStrings, PaddingDropped) {
  EXPECT_EQ(terminal::withoutPadding("\x1b[H\x1b[J$<50>"), "\x1b[H\x1b[J");
  EXPECT_EQ(terminal::withoutPadding("$<2>\x1b[m$<5/>\x0f"), "\x1b[m\x0f");
  EXPECT_EQ(terminal::withoutPadding("\x1b[m$<2"), "\x1b[m$<2");  // not closed: left alone
}

}  // namespace

// The number readers.
#include "text/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Blanks are skipped even between digits, so "1 5" is 15 and "- 4" is -4, but a tab ends the
// reading. D marks an exponent as E does, and an exponent without digits is dropped: "5e-" is 5.
TEST(NumberValue, FieldNumbers) {
  struct Case {
    const char* field;
    double want;
  } cases[] = {{" 9 ", 9},   {"   ", 0},   {"1 5", 15}, {"0 2", 2},      {"7x9", 7},
               {"-3 ", -3},  {"2.6", 2.6}, {"abc", 0},  {"1E1", 10},     {"", 0},
               {"2d2", 200}, {"5e", 5},    {"5e-", 5},  {"1.5E-1", .15}, {"- 4", -4},
               {"--1", 0},   {"+8", 8},    {".5", 0.5}, {"1.2.3", 1.2},  {"\t5", 0}};
  for (auto c : cases) EXPECT_DOUBLE_EQ(text::numberValue(c.field), c.want) << c.field;
  // Too large a number becomes infinity, which wholeNumberValue must then bring down to its limit.
  EXPECT_TRUE(std::isinf(text::numberValue("1E999")));
}

TEST(NumberValue, RulesChooseSkippedCharactersAndExponent) {
  // The first member lists the characters to skip, here the tab too; the second turns exponents
  // off, so "1E2" stops at the E and gives 1.
  const text::NumberRules noExponent{" \t", false};
  struct Case {
    const char* text;
    double want;
  } cases[] = {{"1E2", 1}, {"\t5 7", 57}, {"02/29/92", 2}, {"-4.5x", -4.5}, {"**", 0}};
  for (auto c : cases) EXPECT_DOUBLE_EQ(text::numberValue(c.text, noExponent), c.want) << c.text;
}

TEST(WholeNumberValue, NearestWholeNumberHeldWithinTheLimit) {
  struct Case {
    const char* text;
    int want;
  } cases[] = {{" 15", 15}, {"2.6", 3},         {"-2.6", -3},         {"1 5", 15},
               {"abc", 0},  {"1E999", 1000000}, {"-1E999", -1000000}, {"9999999", 1000000}};
  for (auto c : cases) EXPECT_EQ(text::wholeNumberValue(c.text), c.want) << c.text;
  // The limit holds on both sides of zero; without one given, the cases above stop at 1000000.
  EXPECT_EQ(text::wholeNumberValue("300", 255), 255);
  EXPECT_EQ(text::wholeNumberValue("-300", 255), -255);
}

// Stricter than numberValue: only leading blanks are skipped, so "5 5" is 5 and "- 3" is 0. The
// 23-digit case would overflow a long long if the limit were applied only after all digits were
// added up.
TEST(DecimalValue, SignLeadingDigitsAndLimit) {
  struct Case {
    const char* text;
    long long want;
  } cases[] = {{"", 0},
               {"   ", 0},
               {" 55", 55},
               {"12abc", 12},
               {"-3", -3},
               {"+7", 7},
               {"00", 0},
               {"- 3", 0},
               {"5 5", 5},
               {"99999", 32767},
               {"-99999", -32767},
               {"32767", 32767},
               {"x1", 0},
               {"99999999999999999999999", 32767}};
  for (auto c : cases) EXPECT_EQ(text::decimalValue(c.text, 32767), c.want) << c.text;
  EXPECT_EQ(text::decimalValue("2147483648", std::numeric_limits<int>::max()),
            std::numeric_limits<int>::max());
}

// The whole text must be digits: "1a" is refused here, while decimalValue reads "12abc" as 12.
// Leading zeros count towards the three allowed.
TEST(DigitsValue, OnlyDigitsWithinTheirCount) {
  EXPECT_EQ(text::digitsValue("0", 3), 0);
  EXPECT_EQ(text::digitsValue("255", 3), 255);
  EXPECT_EQ(text::digitsValue("007", 3), 7);
  for (const char* bad : {"", "1234", " 1", "1 ", "-1", "+1", "1a", "1.0"})
    EXPECT_FALSE(text::digitsValue(bad, 3)) << bad;
}

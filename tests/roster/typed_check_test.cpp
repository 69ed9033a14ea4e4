// The one check of a typed value, which --set, an edit and an import share: what the sheet
// takes, and for an import also what a roll gives past the sheet's ranges.
#include "editions/typed_check.h"

#include <gtest/gtest.h>

namespace {

using editions::Refusal;
using editions::Takes;

TEST(TypedCheck, TheSheetsRangesAndChoicesAndWhatARollGivesPastThem) {
  const struct Case {
    const char* key;
    editions::TypedValue value;
    Takes takes;
    Refusal::Kind kind;
    int low = 0, high = 0;
  } cases[] = {
      {"age", 30, Takes::Sheet, Refusal::None},
      {"age", -3, Takes::Sheet, Refusal::Range, 0, 99},
      {"stats.REF", 11, Takes::Sheet, Refusal::Range, 0, 10},
      {"stats.REF", std::string_view("11"), Takes::Rolled, Refusal::Choice},
      {"stats.REF", std::string_view(" 7"), Takes::Sheet, Refusal::None},
      {"sex", std::string_view("m"), Takes::Sheet, Refusal::Choice},
      {"sex", std::string_view("F"), Takes::Rolled, Refusal::None},
      // Implants raise a current BODY past the 20 the sheet takes.
      {"current.BODY", 22, Takes::Sheet, Refusal::Range, 0, 20},
      {"current.BODY", 22, Takes::Rolled, Refusal::None},
      {"current.BODY", std::string_view("22"), Takes::Sheet, Refusal::Choice},
      {"current.BODY", std::string_view("22"), Takes::Rolled, Refusal::None},
      {"current.BODY", std::string_view("2x"), Takes::Rolled, Refusal::Range, 0, 99},
      {"name", std::string_view("Ann\x1b"), Takes::Rolled, Refusal::Untyped},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + (c.takes == Takes::Rolled ? " rolled" : " sheet"));
    const editions::FieldEntry* entry = editions::findField(c.key);
    ASSERT_NE(entry, nullptr);
    const Refusal r = editions::typedRefusal(*entry, entry->in[0], c.value, c.takes);
    EXPECT_EQ(r.kind, c.kind);
    if (c.kind == Refusal::Range) {
      EXPECT_EQ(r.low, c.low);
      EXPECT_EQ(r.high, c.high);
    }
    if (c.kind == Refusal::Untyped) {
      EXPECT_EQ(r.at, 3u);
    }
  }
}

}  // namespace

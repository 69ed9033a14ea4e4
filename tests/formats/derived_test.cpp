// The derived values are kept per edition, body and MOVE: whatever was asked before, each
// character gets what the print core computes for its own.
#include "formats/derived.h"

#include <gtest/gtest.h>

#include "print/print_edition.h"
#include "print/print_values.h"

namespace {

using formats::Character;
using formats::Number;

// Compares formats::derivedValues with what print::printValues computes directly from the same
// body and MOVE. Each case builds a character holding just those two numbers, puts the body where
// its edition reads it, and asks for both results. Cases that share a body, a MOVE or both are
// asked in turn and repeated, so a result kept under too narrow a key would show up as a mismatch.
Character withBodyAndMove(const formats::FormatEdition& edition, Number body, Number move) {
  Character c;
  c.edition = &edition;
  // Edition 2.0's form reads the current BODY, edition 1.0's the statistic.
  if (&edition == &formats::kFormat20)
    c.current[2] = body;
  else
    c.stats[8] = body;
  c.stats[7] = move;
  return c;
}

// A missing number becomes an empty text, the form in which the print core is given a blank field.
std::string text(const Number& n) {
  return n ? std::to_string(*n) : "";
}

TEST(DerivedValues, EachEditionBodyAndMoveHasItsOwnWhateverCameBefore) {
  const struct {
    Number body, move;
  } cases[] = {{7, 5},
               {7, 6},
               {6, 5},
               {2, 10},
               {std::nullopt, 5},
               {7, std::nullopt},
               {-3, 4},
               {7, 5},
               {12, 1},
               {std::nullopt, std::nullopt}};
  // In the second pass every combination has been asked before, so its answer must hold after all
  // the others came between.
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& t : cases) {
      // Both editions are asked for the same pair back to back, so a result kept without regard to
      // the edition would be caught.
      for (const auto* edition : {&formats::kFormat20, &formats::kFormat10}) {
        const Character c = withBodyAndMove(*edition, t.body, t.move);
        const print::PrintValues want =
            print::printValues(text(t.body), text(t.move),
                               edition == &formats::kFormat20 ? print::kPrint20 : print::kPrint10);
        const formats::DerivedValues got = formats::derivedValues(c);
        SCOPED_TRACE(std::string(edition->version) + " body " + text(t.body) + " move " +
                     text(t.move));
        EXPECT_EQ(got[0].text, want.bodyType.value_or(""));
        EXPECT_EQ(got[1].text, want.modifier.value_or(""));
        EXPECT_EQ(got[2].text, want.bodyCopy.value_or(""));
        EXPECT_EQ(got[3].text, want.moveA);
        EXPECT_EQ(got[4].text, want.moveB);
        EXPECT_EQ(got[5].text, want.body3);
        EXPECT_EQ(got[6].text, want.body5);
        EXPECT_EQ(got[7].text, want.body20);
      }
    }
  }
}

}  // namespace

// What differs between the two editions in the print engine, as data: how the print values
// 101..108 are computed. (The no-printer message follows the edition's pop-up style.)
#pragma once
#include <array>
#include <optional>
#include <string_view>

namespace print {

// Body values from `low` to `high` give a body type code and its modifier.
struct BodyBand {
  double low, high;
  std::string_view code;
  std::string_view modifier;
};

struct PrintEdition {
  int bodyField;  // record field holding the body value
  std::array<BodyBand, 5> bands;
  bool wholeBodyOnly;                 // a fractional body value matches no band
  std::optional<BodyBand> otherBody;  // any other value; none: field 101 keeps its text
  bool writesBodyCopyAndModifier;     // fields 107 and 108
  double moveFactorA;                 // field 102 = MOVE x this
  double moveFactorB;                 // field 103 = MOVE x this, raised to 1
};

extern const PrintEdition kPrint20;
extern const PrintEdition kPrint10;

}  // namespace print

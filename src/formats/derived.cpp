// The derived values, computed by the print core from the character's body and MOVE fields.
#include "formats/derived.h"

#include "print/print_values.h"

namespace formats {
namespace {

const print::PrintEdition& printEditionOf(const FormatEdition& e) {
  return &e == &kFormat10 ? print::kPrint10 : print::kPrint20;
}

// "MOVE x 5", "MOVE / 4" (a factor below 1 whose inverse is whole), "MOVE x 0.4".
std::string factorLabel(double factor) {
  const double inverse = 1 / factor;
  if (factor < 1 && inverse == static_cast<int>(inverse))
    return "MOVE / " + print::numberText(inverse);
  return "MOVE x " + print::numberText(factor);
}

// The labels of an edition, made once.
struct Labels {
  std::string moveA, moveB;
};
const Labels& labelsOf(const print::PrintEdition& e) {
  static const Labels l20{factorLabel(print::kPrint20.moveFactorA),
                          factorLabel(print::kPrint20.moveFactorB)};
  static const Labels l10{factorLabel(print::kPrint10.moveFactorA),
                          factorLabel(print::kPrint10.moveFactorB)};
  return &e == &print::kPrint10 ? l10 : l20;
}

std::string numberOf(const Number& n) {
  return n ? std::to_string(*n) : std::string();
}

}  // namespace

DerivedValues derivedValues(const Character& c) {
  const print::PrintEdition& e = printEditionOf(*c.edition);
  // The form reads the record fields; here they are the character's values in those fields.
  std::string body, move;
  forEachValue(c, [&](const editions::FieldEntry&, int field, const auto& value) {
    if constexpr (std::is_same_v<std::decay_t<decltype(value)>, Number>) {
      if (field == e.bodyField) body = numberOf(value);
      if (field == 13) move = numberOf(value);
    }
  });
  print::PrintValues v = print::printValues(body, move, e);
  const Labels& labels = labelsOf(e);
  return {{
      {"derived.bodyType", "Body type", std::string(v.bodyType.value_or("")), false},
      {"derived.bodyTypeModifier", "Modifier", std::string(v.modifier.value_or(""))},
      {"derived.body", "Body", v.bodyCopy.value_or("")},
      {"derived.moveMultiple", labels.moveA, std::move(v.moveA)},
      {"derived.moveFraction", labels.moveB, std::move(v.moveB)},
      {"derived.bodyTimes3", "BODY x 3", std::move(v.body3)},
      {"derived.bodyTimes5", "BODY x 5", std::move(v.body5)},
      {"derived.bodyTimes20", "BODY x 20", std::move(v.body20)},
  }};
}

std::string derivedNumber(const DerivedValue& v) {
  if (v.text == "-0") return "0";
  return v.text;
}

}  // namespace formats

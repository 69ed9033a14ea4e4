// The derived values, computed by the print core from the character's body and MOVE fields.
#include "formats/derived.h"

#include <unordered_map>

#include "print/print_values.h"

namespace formats {
namespace {

// "MOVE x 5", "MOVE / 4" (a factor below 1 whose inverse is whole), "MOVE x 0.4".
std::string factorLabel(double factor) {
  const double inverse = 1 / factor;
  if (factor < 1 && inverse == static_cast<int>(inverse))
    return "MOVE / " + print::numberText(inverse);
  return "MOVE x " + print::numberText(factor);
}

std::string numberOf(const Number& n) {
  return n ? std::to_string(*n) : std::string();
}

DerivedValues computed(const print::PrintEdition& e, const Number& bodyValue,
                       const Number& moveValue) {
  print::PrintValues v = print::printValues(numberOf(bodyValue), numberOf(moveValue), e);
  return {{
      {"derived.bodyType", "Body type", std::string(v.bodyType.value_or("")), false},
      {"derived.bodyTypeModifier", "Modifier", std::string(v.modifier.value_or(""))},
      {"derived.body", "Body", v.bodyCopy.value_or("")},
      {"derived.moveMultiple", factorLabel(e.moveFactorA), std::move(v.moveA)},
      {"derived.moveFraction", factorLabel(e.moveFactorB), std::move(v.moveB)},
      {"derived.bodyTimes3", "BODY x 3", std::move(v.body3)},
      {"derived.bodyTimes5", "BODY x 5", std::move(v.body5)},
      {"derived.bodyTimes20", "BODY x 20", std::move(v.body20)},
  }};
}

}  // namespace

size_t DerivedKeyHash::operator()(const DerivedKey& k) const {
  auto part = [](const Number& n) { return n ? static_cast<size_t>(*n) * 2 + 1 : 0; };
  return std::hash<const void*>()(k.edition) ^ (part(k.body) * 0x9E3779B97F4A7C15ull) ^
         (part(k.move) * 0xC2B2AE3D27D4EB4Full);
}

DerivedKey derivedKey(const Character& c) {
  const print::PrintEdition& e = c.edition->print;
  // The form reads the record fields; here they are the character's values in those fields.
  DerivedKey key{c.edition, {}, {}};
  forEachValue(c, [&](const editions::FieldEntry&, int field, const auto& value) {
    if constexpr (std::is_same_v<std::decay_t<decltype(value)>, Number>) {
      if (field == e.bodyField) key.body = value;
      if (field == editions::kMoveField) key.move = value;
    }
  });
  return key;
}

const DerivedValues& derivedValuesOf(const DerivedKey& key) {
  // Characters share a few bodies and MOVEs: each pair is computed once. The table is held
  // to a size that any real set of characters stays far below.
  constexpr size_t kMostKept = 4096;
  thread_local std::unordered_map<DerivedKey, DerivedValues, DerivedKeyHash> made;
  if (auto it = made.find(key); it != made.end()) return it->second;
  if (made.size() >= kMostKept) made.clear();
  return made.emplace(key, computed(key.edition->print, key.body, key.move)).first->second;
}

DerivedValues derivedValues(const Character& c) {
  return derivedValuesOf(derivedKey(c));
}

std::string derivedNumber(const DerivedValue& v) {
  if (v.text == "-0") return "0";
  return v.text;
}

}  // namespace formats

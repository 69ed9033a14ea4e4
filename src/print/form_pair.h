// The two printer form files as one unit: the field list (.VAR) ends with a fingerprint of the
// form text (.FRM) it was built with, so that a reader tells a pair that belongs together from
// one file of a new pair beside one of an old pair. Field lists without a fingerprint (made
// before it, or by hand) are read as they always were.
//
// The fingerprint is two field list records (18 bytes) after the last field record: "#F" and the
// 64-bit FNV-1a hash of the whole form text in 16 capital hexadecimal digits. A field record
// begins with digits or blanks, never "#", and the engine reads only as many records as the
// form has field marks, so older readers print the pair as before.
#pragma once
#include <string>
#include <string_view>

namespace print {

constexpr size_t kFingerprintLength = 18;

// The fingerprint records of a form text.
std::string fingerprintRecords(std::string_view formText);

enum class FormPair {
  Unmarked,  // the field list has no fingerprint
  Matching,  // its fingerprint is the form text's
  Mixed,     // its fingerprint is another form text's
};

// Whether the field list belongs to the form text; `records` is the field list without its
// fingerprint.
FormPair checkFormPair(std::string_view formText, std::string_view fieldList,
                       std::string_view& records);

}  // namespace print

// The form text's fingerprint at the end of its field list.
#include "print/form_pair.h"

#include <cstdint>

namespace print {
namespace {

// Makes the 18-byte mark of a form text and splits it off a field list again. checkFormPair first
// tests the tail's shape and only then hashes the form text to compare.
constexpr std::string_view kTag = "#F";
constexpr char kHexDigits[] = "0123456789ABCDEF";

uint64_t fnv1a(std::string_view bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

bool isFingerprint(std::string_view tail) {
  if (!tail.starts_with(kTag)) return false;
  for (char c : tail.substr(kTag.size()))
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

}  // namespace

std::string fingerprintRecords(std::string_view formText) {
  std::string s(kTag);
  const uint64_t h = fnv1a(formText);
  // Shifts 60, 56 .. 0 give the highest digit first and keep leading zeros, so the length is 2 +
  // 16 = 18.
  for (int shift = 60; shift >= 0; shift -= 4) s += kHexDigits[(h >> shift) & 0xf];
  return s;
}

FormPair checkFormPair(std::string_view formText, std::string_view fieldList,
                       std::string_view& records) {
  // Set before the early returns, so an unmarked list comes back whole; it is a view into the
  // caller's bytes.
  records = fieldList;
  if (fieldList.size() < kFingerprintLength) return FormPair::Unmarked;
  const std::string_view tail = fieldList.substr(fieldList.size() - kFingerprintLength);
  if (!isFingerprint(tail)) return FormPair::Unmarked;
  records = fieldList.substr(0, fieldList.size() - kFingerprintLength);
  return tail == fingerprintRecords(formText) ? FormPair::Matching : FormPair::Mixed;
}

}  // namespace print

// What both JSON readers and the writer know of a value's name in a document ("stats.REF",
// "cyberware.arms.1.option"): its members, its array positions and the arrays' lengths, and
// the control characters no field takes.
#pragma once
#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <string>
#include <string_view>

#include "editions/field_table.h"
#include "text/utf8.h"

namespace formats::json_paths {

// A value name split into its members; numbers are 1-based array positions.
struct Parts {
  std::array<std::string_view, 4> part;
  size_t count = 0;
  size_t size() const { return count; }
  std::string_view operator[](size_t i) const { return part[i]; }
  const std::string_view* begin() const { return part.data(); }
  const std::string_view* end() const { return part.data() + count; }
};

inline Parts partsOf(std::string_view name) {
  Parts parts;
  for (size_t at = 0;;) {
    const size_t dot = name.find('.', at);
    parts.part[parts.count++] = name.substr(at, dot == std::string_view::npos ? dot : dot - at);
    if (dot == std::string_view::npos) return parts;
    at = dot + 1;
  }
}

// The array position a member names, from 1; 0 for a member that is no number.
inline int positionOf(std::string_view part) {
  int n = 0;
  auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), n);
  return ec == std::errc() && end == part.data() + part.size() ? n : 0;
}

// The exact length of an array of a document: the highest position after its path among the
// table's keys, worked out once for every path.
inline int arrayLength(std::string_view path) {
  static const std::map<std::string, int, std::less<>> lengths = [] {
    std::map<std::string, int, std::less<>> made;
    for (const editions::FieldEntry& entry : editions::kFieldTable) {
      std::string at;
      for (std::string_view part : partsOf(entry.key)) {
        if (const int n = positionOf(part)) made[at] = std::max(made[at], n);
        at += (at.empty() ? "" : ".") + std::string(part);
      }
    }
    return made;
  }();
  const auto it = lengths.find(path);
  return it == lengths.end() ? 0 : it->second;
}

// The first character of a UTF-8 text that is a control character (the keyboard's Enter, Tab,
// Backspace and DEL among them), which no field of the sheet takes; "" for none.
inline std::string_view firstControl(std::string_view utf8) {
  for (std::string_view rest = utf8; !rest.empty();) {
    const text::Utf8Char c = text::readUtf8(rest);
    if (c.code < 32 || c.code == 127) return rest.substr(0, c.length);
    rest.remove_prefix(c.length);
  }
  return {};
}

}  // namespace formats::json_paths

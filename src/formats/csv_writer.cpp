// CSV (RFC 4180): a header row of the field table's keys, then one row per character, CRLF line
// ends; texts a spreadsheet would run as formulas are written with a leading apostrophe.
#include <type_traits>

#include "formats/derived.h"
#include "formats/writer.h"

namespace formats {
namespace {

// A text cell. One that a spreadsheet would take for a formula (starting with = + - @, tab or
// carriage return) gets a leading apostrophe, so that it shows as the text it is; so does one
// whose leading apostrophes come before such a character, so that taking one apostrophe off
// where apostrophes lead to such a character gives every text back exactly. Numbers are not
// written through here and stay numbers.
void cell(std::ostream& out, std::string_view text) {
  const size_t start = text.find_first_not_of('\'');
  const bool formula = start != std::string_view::npos &&
                       std::string_view("=+-@\t\r").find(text[start]) != std::string_view::npos;
  const std::string_view lead = formula ? "'" : "";
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out << lead << text;
    return;
  }
  out << '"' << lead;
  for (char ch : text) {
    if (ch == '"') out << '"';
    out << ch;
  }
  out << '"';
}

class CsvWriter : public Writer {
 public:
  using Writer::Writer;

  // The columns of both editions are the same; edition 1.0 leaves its current values blank.
  void begin() override {
    out << "edition,seed";
    Character header;
    forEachValue(header, [&](const editions::FieldEntry& entry, int, const auto&) {
      out << ',' << entry.key;
    });
    for (const DerivedValue& d : derivedValues(header)) out << ',' << d.path;
    out << "\r\n";
  }

  void write(const Character& c) override {
    out << c.edition->version << ',';
    if (c.seed) out << *c.seed;
    forEachValue(c, [&](const editions::FieldEntry&, int, const auto& value) {
      out << ',';
      if constexpr (std::is_same_v<std::decay_t<decltype(value)>, Number>) {
        if (value) out << *value;
      } else {
        cell(out, value);
      }
    });
    // Derived values are recomputed on import, never read.
    for (const DerivedValue& d : derivedValues(c)) {
      out << ',';
      if (d.number)
        out << derivedNumber(d);
      else
        cell(out, d.text);
    }
    out << "\r\n";
  }
};

}  // namespace

std::unique_ptr<Writer> makeCsvWriter(std::ostream& out) {
  return std::make_unique<CsvWriter>(out);
}

}  // namespace formats

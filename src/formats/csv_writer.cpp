// CSV (RFC 4180): a header row of the field table's keys, then one row per character, CRLF line
// ends; texts a spreadsheet would run as formulas are written with a leading apostrophe.
#include <charconv>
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
void cell(TextBlock& out, std::string_view text) {
  const size_t start = text.find_first_not_of('\'');
  const bool formula = start != std::string_view::npos &&
                       std::string_view("=+-@\t\r").find(text[start]) != std::string_view::npos;
  const std::string_view lead = formula ? "'" : "";
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out.append(lead);
    out.append(text);
    return;
  }
  // Room for the quotes, the apostrophe and every character doubled.
  char* at = out.room(2 * text.size() + 3);
  *at++ = '"';
  at = std::copy(lead.begin(), lead.end(), at);
  for (char ch : text) {
    if (ch == '"') *at++ = '"';
    *at++ = ch;
  }
  *at++ = '"';
  out.wrote(at);
}

template <class Integer>
void number(TextBlock& out, Integer n) {
  char* at = out.room(24);
  out.wrote(std::to_chars(at, at + 24, n).ptr);
}

// Rows are gathered into large blocks before they reach the stream.
class CsvWriter : public PieceWriter {
 public:
  using PieceWriter::PieceWriter;

  // The columns of both editions are the same; edition 1.0 leaves its current values blank.
  void begin() override {
    buffer.append("edition,seed");
    Character header;
    forEachValue(header, [&](const editions::FieldEntry& entry, int, const auto&) {
      buffer.append(",");
      buffer.append(entry.key);
    });
    for (const DerivedValue& d : derivedValues(header)) {
      buffer.append(",");
      buffer.append(d.path);
    }
    buffer.append("\r\n");
    // The header goes out at once: a run that fails on its first character still shows it.
    flush();
  }

  void piece(const Character& c, long long, TextBlock& out) const override {
    out.append(c.edition->version);
    out.append(",");
    if (c.seed) number(out, *c.seed);
    forEachValue(c, [&](const editions::FieldEntry&, int, const auto& value) {
      out.append(",");
      if constexpr (std::is_same_v<std::decay_t<decltype(value)>, Number>) {
        if (value) number(out, *value);
      } else {
        cell(out, value);
      }
    });
    // Derived values are recomputed on import, never read.
    for (const DerivedValue& d : derivedValuesOf(derivedKey(c))) {
      out.append(",");
      if (d.number)
        out.append(derivedNumber(d));
      else
        cell(out, d.text);
    }
    out.append("\r\n");
  }
};

}  // namespace

std::unique_ptr<Writer> makeCsvWriter(std::ostream& out) {
  return std::make_unique<CsvWriter>(out);
}

}  // namespace formats

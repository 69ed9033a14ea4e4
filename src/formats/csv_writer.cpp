// CSV (RFC 4180): a header row of the field table's keys, then one row per character, CRLF line
// ends.
#include <type_traits>

#include "formats/derived.h"
#include "formats/writer.h"

namespace formats {
namespace {

void cell(std::ostream& out, std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out << text;
    return;
  }
  out << '"';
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

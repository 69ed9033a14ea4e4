// Summary of a configuration record and code lists.
#include "korvacfg/settings_text.h"

#include "config/record.h"
#include "text/numbers.h"

namespace korvacfg {
namespace {

// The number of a three-character field, read as the program reads it.
int codeAt(std::string_view record, size_t offset) {
  return text::wholeNumberValue(record.substr(offset, 3));
}

}  // namespace

std::string describeConfig(std::string_view record) {
  std::string r(record.substr(0, 256));
  r.resize(256, '\0');
  std::string out = "colours (text, accent, back, pop-up text, pop-up back):";
  for (int i = 1; i <= config::kColours; ++i)
    out += " " + std::to_string(codeAt(r, config::kFields[i].offset));
  char drive = r[config::kFields[config::kDriveField].offset];
  out += "\ndata drive: ";
  out += drive >= 'A' && drive <= 'Z' ? std::string(1, drive) + ":" : "current directory";
  for (int k = 1; k <= config::kSequences; ++k) {
    out += "\nsequence " + std::to_string(k) + ":";
    for (int j = 0; j < config::kCodesPerSequence; ++j)
      out += " " + std::to_string(codeAt(r, config::codeOffset(k, j)));
  }
  out += "\nline drawing printed by the printer: ";
  out += r[config::kFields[config::kGraphicsField].offset] == 'Y' ? "Y" : "N";
  out += "\ndouble strike: ";
  out += r[config::kFields[config::kDoubleStrikeField].offset] == 'Y' ? "Y" : "N";
  return out + "\n";
}

bool parseCodes(std::string_view text, std::vector<int>& codes) {
  std::vector<int> out;
  while (!text.empty()) {
    size_t comma = text.find(',');
    std::string_view item = text.substr(0, comma);
    const auto v = text::digitsValue(item, 3);
    if (!v || *v > 255) return false;
    out.push_back(*v);
    if (comma == std::string_view::npos) break;
    text = text.substr(comma + 1);
    if (text.empty()) return false;
  }
  codes = std::move(out);
  return true;
}

}  // namespace korvacfg

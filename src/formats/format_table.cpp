// Looking up the rows of the format and layout tables.
#include "formats/format_table.h"

#include <filesystem>
#include <stdexcept>

#include "text/utf8.h"

namespace formats {
namespace {

// `words` is called once per row with an adder it may call any number of times: once for a name,
// twice for the two endings of a format.
template <class Rows, class Words>
std::string joined(const Rows& rows, std::string_view separator, Words&& words) {
  std::string text;
  for (const auto& row : rows)
    words(row, [&](std::string_view word) {
      // An unused second ending is "", so skipping blanks gives ".txt, .md, .markdown" and not
      // ".txt, , .md".
      if (word.empty()) return;
      if (!text.empty()) text += separator;
      text += word;
    });
  return text;
}

}  // namespace

const FormatInfo* findFormat(std::string_view name) {
  for (const FormatInfo& f : kFormats)
    if (f.name == name) return &f;
  return nullptr;
}

const FormatInfo& formatInfo(Format format) {
  for (const FormatInfo& f : kFormats)
    if (f.format == format) return f;
  // A Format value reaches this line when kFormats has no row for it, so a new format needs its
  // row before anything asks for it here.
  throw std::invalid_argument("a format without its row in the format table");
}

const FormatInfo* formatOfFileName(std::string_view path) {
  // A name that is all ending (".md") has none, as a hidden file's name.
  const std::string ending = text::lowerCase(std::filesystem::path(path).extension().string());
  // The ending is lower-cased but the table's are compared as they stand, so endings in kFormats
  // must be written in lower case.
  if (ending.empty()) return nullptr;
  for (const FormatInfo& f : kFormats)
    for (std::string_view e : f.endings)
      if (!e.empty() && e == ending) return &f;
  return nullptr;
}

std::string formatNames(std::string_view separator) {
  return joined(kFormats, separator, [](const FormatInfo& f, auto add) { add(f.name); });
}

std::string formatEndings(std::string_view separator) {
  return joined(kFormats, separator, [](const FormatInfo& f, auto add) {
    for (std::string_view e : f.endings) add(e);
  });
}

std::string layoutNames(std::string_view separator) {
  return joined(kLayouts, separator, [](const LayoutInfo& l, auto add) { add(l.name); });
}

}  // namespace formats

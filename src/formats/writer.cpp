// The format, layout and paper names, and the writer of each format.
#include "formats/writer.h"

#include <stdexcept>

#include "text/utf8.h"

namespace formats {

// Turns the names of formats, layouts and papers into their values, and builds the writer for a
// format. An unknown name comes back as nullopt or nullptr, so the caller decides what to do about
// it. writeAll goes through makeWriter and then drives the writer in the order begin, write per
// character, end.
std::unique_ptr<Writer> makeTextWriter(std::ostream& out);
std::unique_ptr<Writer> makeMarkdownWriter(std::ostream& out);
std::unique_ptr<Writer> makeJsonWriter(std::ostream& out);
std::unique_ptr<Writer> makeCsvWriter(std::ostream& out);
std::unique_ptr<Writer> makeHtmlWriter(std::ostream& out, const WriterOptions& options);

// The match is exact, so "Text" gives nullopt. "pdf" is accepted although makeWriter throws for
// it, so callers must branch on Format::Pdf first.
std::optional<Format> formatNamed(std::string_view name) {
  if (name == "text") return Format::Text;
  if (name == "markdown") return Format::Markdown;
  if (name == "json") return Format::Json;
  if (name == "csv") return Format::Csv;
  if (name == "html") return Format::Html;
  if (name == "pdf") return Format::Pdf;
  return std::nullopt;
}

std::optional<Layout> layoutNamed(std::string_view name) {
  if (name == "sheet") return Layout::Sheet;
  if (name == "card") return Layout::Card;
  if (name == "mini") return Layout::Mini;
  if (name == "roster") return Layout::Roster;
  return std::nullopt;
}

const Paper kA4{"a4", 210, 297};
// 8.5 by 11 inches at 25.4 mm each.
const Paper kLetter{"letter", 215.9, 279.4};

// The result points at a constant that lives as long as the program, so WriterOptions can keep it.
const Paper* paperNamed(std::string_view name) {
  const std::string lower = text::lowerCase(name);
  if (lower == "a4") return &kA4;
  if (lower == "letter") return &kLetter;
  return nullptr;
}

std::unique_ptr<Writer> makeWriter(Format format, std::ostream& out, const WriterOptions& options) {
  switch (format) {
    case Format::Text:
      return makeTextWriter(out);
    case Format::Markdown:
      return makeMarkdownWriter(out);
    case Format::Json:
      return makeJsonWriter(out);
    case Format::Csv:
      return makeCsvWriter(out);
    case Format::Html:
      return makeHtmlWriter(out, options);
    case Format::Pdf:
      break;
  }
  // Reached by Pdf through its break, and by a value outside the enum.
  throw std::invalid_argument("the pdf writer is pdf::makePdfWriter");
}

void writeAll(Format format, std::ostream& out, const std::vector<Character>& characters,
              const WriterOptions& options) {
  // For Pdf this throws before anything reaches the stream.
  auto writer = makeWriter(format, out, options);
  writer->begin();
  for (const Character& c : characters) writer->write(c);
  // A PieceWriter holds back text short of kBlock until end() flushes it; without this call a
  // small batch would write nothing.
  writer->end();
}

}  // namespace formats

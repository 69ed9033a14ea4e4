// The format names and the writer of each.
#include "formats/writer.h"

namespace formats {

std::unique_ptr<Writer> makeTextWriter(std::ostream& out);
std::unique_ptr<Writer> makeMarkdownWriter(std::ostream& out);
std::unique_ptr<Writer> makeJsonWriter(std::ostream& out);
std::unique_ptr<Writer> makeCsvWriter(std::ostream& out);
std::unique_ptr<Writer> makeHtmlWriter(std::ostream& out);

std::optional<Format> formatNamed(std::string_view name) {
  if (name == "text") return Format::Text;
  if (name == "markdown") return Format::Markdown;
  if (name == "json") return Format::Json;
  if (name == "csv") return Format::Csv;
  if (name == "html") return Format::Html;
  return std::nullopt;
}

std::unique_ptr<Writer> makeWriter(Format format, std::ostream& out) {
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
      return makeHtmlWriter(out);
  }
  return nullptr;
}

void writeAll(Format format, std::ostream& out, const std::vector<Character>& characters) {
  auto writer = makeWriter(format, out);
  writer->begin();
  for (const Character& c : characters) writer->write(c);
  writer->end();
}

}  // namespace formats

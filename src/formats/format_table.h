// The output formats and the page layouts by name, written once: the writers, the commands and
// their help, the completion scripts and the manual page take their lists from here (a test
// holds the scripts and the page to it). A new format is a row here and its writer.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "formats/writer.h"

namespace formats {

struct FormatInfo {
  Format format;
  std::string_view name;                    // the --format value: "markdown"
  std::array<std::string_view, 2> endings;  // of a file name that gives the format: ".md"; "" none
  bool takesLayouts;                        // laid out on pages: --layout and --paper shape it
  bool needsFile;                           // binary: written to a file, never to a terminal
};

// In the order the help and the manual page list them; text, the first, is the default.
inline constexpr std::array<FormatInfo, 6> kFormats = {{
    {Format::Text, "text", {".txt", ""}, false, false},
    {Format::Markdown, "markdown", {".md", ".markdown"}, false, false},
    {Format::Json, "json", {".json", ""}, false, false},
    {Format::Csv, "csv", {".csv", ""}, false, false},
    {Format::Html, "html", {".html", ".htm"}, true, false},
    {Format::Pdf, "pdf", {".pdf", ""}, true, true},
}};

struct LayoutInfo {
  Layout layout;
  std::string_view name;
};

// The layouts of the formats that take them; sheet, the first, is the default.
inline constexpr std::array<LayoutInfo, 4> kLayouts = {{
    {Layout::Sheet, "sheet"},
    {Layout::Card, "card"},
    {Layout::Mini, "mini"},
    {Layout::Roster, "roster"},
}};

// The row of a --format value (exactly as written); nullptr for none.
const FormatInfo* findFormat(std::string_view name);
// The row of a format (std::invalid_argument for a format the table lacks).
const FormatInfo& formatInfo(Format format);
// The format a file name's ending stands for in any letter case ("gang.MD": markdown);
// nullptr for a name with another ending or none.
const FormatInfo* formatOfFileName(std::string_view path);

// The names joined by `separator`, in table order: "text, markdown, json, csv, html, pdf".
std::string formatNames(std::string_view separator = ", ");
// Every file ending of the table, in table order: ".txt, .md, .markdown, ...".
std::string formatEndings(std::string_view separator = ", ");
// "sheet, card".
std::string layoutNames(std::string_view separator = ", ");

}  // namespace formats

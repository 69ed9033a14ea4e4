// The format table against what reads it: the writers' name look-up and file endings, and the
// lists the three completion scripts and the manual page write out, which must be the table's.
#include "formats/format_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace {

using formats::Format;
using formats::FormatInfo;
using formats::kFormats;

std::string sourceFile(const std::string& path) {
  std::ifstream in(std::string(KORVA_TEST_DATA) + "/../" + path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every text of the first group of `pattern` in `text`, in order.
std::vector<std::string> matches(const std::string& text, const std::string& pattern) {
  std::vector<std::string> found;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
       ++it)
    found.push_back((*it)[1]);
  return found;
}

TEST(FormatTable, EveryFormatHasOneRowAndItsNamesAndEndingsAreFoundAgain) {
  std::set<std::string_view> names, endings;
  for (Format format :
       {Format::Text, Format::Markdown, Format::Json, Format::Csv, Format::Html, Format::Pdf}) {
    const FormatInfo& row = formats::formatInfo(format);
    EXPECT_EQ(row.format, format) << row.name;
    EXPECT_EQ(formats::formatNamed(row.name), format);
    EXPECT_EQ(formats::findFormat(row.name), &row);
    EXPECT_TRUE(names.insert(row.name).second) << row.name << " twice";
    EXPECT_FALSE(row.endings[0].empty()) << row.name << " has no file ending";
    for (std::string_view e : row.endings)
      if (!e.empty()) {
        EXPECT_TRUE(endings.insert(e).second) << e << " twice";
        EXPECT_EQ(formats::formatOfFileName("out/gang" + std::string(e)), &row) << e;
      }
  }
  EXPECT_EQ(names.size(), kFormats.size());
  for (const formats::LayoutInfo& l : formats::kLayouts)
    EXPECT_EQ(formats::layoutNamed(l.name), l.layout);
}

TEST(FormatTable, NamesAndFileNamesThatAreNoFormat) {
  for (std::string_view name : {"", "md", "Text", "PDF", "htm", "sheet"})
    EXPECT_EQ(formats::findFormat(name), nullptr) << name;
  EXPECT_EQ(formats::layoutNamed("Card"), std::nullopt);
  const struct {
    std::string_view path;
    const char* format;  // nullptr: none
  } cases[] = {
      {"gang.MD", "markdown"}, {"a.b/Gang.Htm", "html"}, {"gang.txt", "text"},
      {"gang", nullptr},       {".md", nullptr},         {"gang.md/", nullptr},
      {"gang.dat", nullptr},   {"gang.", nullptr},       {"archive.pdf.gz", nullptr},
  };
  for (const auto& c : cases) {
    const FormatInfo* got = formats::formatOfFileName(c.path);
    EXPECT_EQ(got ? std::string(got->name) : "none", c.format ? c.format : "none") << c.path;
  }
}

TEST(FormatTable, TheListsForUsersAreThoseOfTheTable) {
  EXPECT_EQ(formats::formatNames(), "text, markdown, json, csv, html, pdf");
  EXPECT_EQ(formats::formatEndings(" "), ".txt .md .markdown .json .csv .html .htm .pdf");
  EXPECT_EQ(formats::layoutNames(" or "), "sheet or card or mini or roster");
}

// Each place that writes the lists out, the pattern that finds them there (the list command's
// own formats, text and json, are none of them), and the separator they are written with.
// Every place must hold at least one list, and each list as the table.
TEST(FormatTable, CompletionScriptsAndManualPageListTheTablesFormatsAndLayouts) {
  enum class List { Formats, Endings, Layouts };
  const struct {
    const char* file;
    List list;
    const char* pattern;
    const char* separator;
  } places[] = {
      {"completions/_korvanpc", List::Formats,
       R"re(\n *'--format\[output format\]:format:\(([^)]*)\)'\n)re", " "},
      {"completions/_korvanpc", List::Layouts, R"re('--layout\[[^\]]*\]:layout:\(([^)]*)\))re",
       " "},
      {"completions/korvantis.bash", List::Formats,
       R"re(--format\)\n[^\n]*else _korva_words "([^"]*)"; fi)re", " "},
      {"completions/korvantis.bash", List::Layouts, R"re(--layout\) _korva_words "([^"]*)")re",
       " "},
      {"completions/korvantis.fish", List::Formats,
       R"re(generate export" -l format -x -a '([^']*)')re", " "},
      {"completions/korvantis.fish", List::Layouts,
       R"re(generate export" -l layout -x -a '([^']*)')re", " "},
      {"man/korvanpc.1", List::Endings, R"re(name gives the format \(([^)]*)\))re", ", "},
      {"man/korvanpc.1", List::Endings, R"re(name with the ending of a format \(([^)]*)\))re",
       ", "},
      {"man/korvanpc.1", List::Layouts, R"re(\\-\\-layout\n\.BR ([^\n]*) \])re", " | "},
  };
  for (const auto& p : places) {
    SCOPED_TRACE(std::string(p.file) + ": " + p.pattern);
    const std::string want = p.list == List::Formats   ? formats::formatNames(p.separator)
                             : p.list == List::Endings ? formats::formatEndings(p.separator)
                                                       : formats::layoutNames(p.separator);
    const std::vector<std::string> found = matches(sourceFile(p.file), p.pattern);
    ASSERT_FALSE(found.empty());
    for (const std::string& list : found) EXPECT_EQ(list, want);
  }
}

// The manual page's FORMATS section describes each format under its name, in table order (and
// the layouts under their options, which are not formats).
TEST(FormatTable, TheManualPageDescribesEachFormatInTableOrder) {
  const std::string page = sourceFile("man/korvanpc.1");
  const size_t from = page.find(".SH FORMATS\n");
  ASSERT_NE(from, std::string::npos);
  const size_t to = page.find("\n.SH ", from + 1);
  const std::string section = page.substr(from, to - from);
  std::string described;
  for (const std::string& name : matches(section, R"re(\n\.TP\n\.B ([^\\\n][^\n]*))re"))
    described += (described.empty() ? "" : " ") + name;
  EXPECT_EQ(described, formats::formatNames(" "));
}

}  // namespace

// CSV cells a spreadsheet would run as a formula: a text starting with = + - @, tab or carriage
// return (after any apostrophes) gets a leading apostrophe (and RFC 4180 quotes where it needs
// them), every other text and every number is written as it is, and taking that apostrophe off
// again gives every text back exactly.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "fixture.h"
#include "formats/writer.h"

namespace {

using formats::Character;

// The cells of each line of an RFC 4180 document, quotes removed, as a spreadsheet reads them.
std::vector<std::vector<std::string>> rowsOf(const std::string& csv) {
  std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
  bool quoted = false;
  for (size_t i = 0; i < csv.size(); ++i) {
    const char ch = csv[i];
    if (quoted) {
      if (ch == '"' && i + 1 < csv.size() && csv[i + 1] == '"') {
        rows.back().back() += '"';
        ++i;
      } else if (ch == '"') {
        quoted = false;
      } else {
        rows.back().back() += ch;
      }
    } else if (ch == '"') {
      quoted = true;
    } else if (ch == ',') {
      rows.back().emplace_back();
    } else if (ch == '\r' && i + 1 < csv.size() && csv[i + 1] == '\n') {
      rows.emplace_back(1);
      ++i;
    } else {
      rows.back().back() += ch;
    }
  }
  if (rows.back().size() == 1 && rows.back()[0].empty()) rows.pop_back();
  return rows;
}

// A cell's text as a reader that knows the rule takes it: one apostrophe fewer where apostrophes
// lead to a character a spreadsheet would run.
std::string textOf(const std::string& cell) {
  const size_t start = cell.find_first_not_of('\'');
  const bool marked = start != std::string::npos && start > 0 &&
                      std::string_view("=+-@\t\r").find(cell[start]) != std::string_view::npos;
  return marked ? cell.substr(1) : cell;
}

// The one character's cells by column name.
std::map<std::string, std::string> cellsOf(const Character& c) {
  std::ostringstream out;
  formats::writeAll(formats::Format::Csv, out, {c});
  const auto rows = rowsOf(out.str());
  EXPECT_EQ(rows.size(), 2u) << out.str();
  std::map<std::string, std::string> cells;
  if (rows.size() != 2) return cells;
  EXPECT_EQ(rows[0].size(), rows[1].size());
  for (size_t i = 0; i < rows[0].size() && i < rows[1].size(); ++i) cells[rows[0][i]] = rows[1][i];
  return cells;
}

TEST(Csv, TextThatASpreadsheetWouldRunGetsAnApostropheAndNothingElseChanges) {
  const struct {
    std::string text;
    std::string cell;  // as a spreadsheet reads it
  } cases[] = {
      {"=HYPERLINK(\"http://x\",\"y\")", "'=HYPERLINK(\"http://x\",\"y\")"},
      {"+1+2", "'+1+2"},
      {"-3", "'-3"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\tTabbed", "'\tTabbed"},
      {"\rReturned", "'\rReturned"},
      {"=", "'="},
      {"a=b, c+d", "a=b, c+d"},
      {" =spaced", " =spaced"},
      {"'=already", "''=already"},
      {"''+twice", "'''+twice"},
      {"'plain", "'plain"},
      {"'", "'"},
      {"Plain", "Plain"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Character ch = formats_test::fullCharacter(formats::kFormat20);
    ch.notes[3] = c.text;
    ch.name = c.text;
    ch.arms[1].weapon = c.text;
    const auto cells = cellsOf(ch);
    for (const char* column : {"notes.4", "name", "cyberware.arms.2.weapon"}) {
      EXPECT_EQ(cells.at(column), c.cell) << column;
      EXPECT_EQ(textOf(cells.at(column)), c.text) << column;
    }
  }
}

TEST(Csv, NumbersStayNumbers) {
  Character ch = formats_test::fullCharacter(formats::kFormat20);
  ch.age = 31;
  ch.stats[0] = 7;
  ch.stats[1] = std::nullopt;
  ch.seed = 18446744073709551615ull;
  const auto cells = cellsOf(ch);
  EXPECT_EQ(cells.at("age"), "31");
  EXPECT_EQ(cells.at("stats.INT"), "7");
  EXPECT_EQ(cells.at("stats.REF"), "");
  EXPECT_EQ(cells.at("seed"), "18446744073709551615");
  EXPECT_EQ(cells.at("edition"), "2.0");
}

}  // namespace

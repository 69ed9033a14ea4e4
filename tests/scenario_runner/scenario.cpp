// Reading scenario folders, preparing their working folders and comparing screens and files.
#include "scenario_runner/scenario.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/cp437.h"
#include "support/test_support.h"
#include "text/utf8.h"

namespace scenarios {
namespace fs = std::filesystem;
namespace {

// Only the value "1" turns on rewriting. Expected files that differ are then replaced by what the
// program produced, and the comparison reports no problem.
bool updating() {
  const char* v = std::getenv("KORVA_UPDATE_GOLDEN");
  return v && std::string(v) == "1";
}

// A line end at the very end adds no empty line, and an empty text gives no lines. Blank lines in
// between are kept, so an index still matches the row in the file.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines of a scenario file that are neither blank nor comments ("#" first).
std::vector<std::string> settingLines(const fs::path& file) {
  std::vector<std::string> lines;
  for (const std::string& line : linesOf(testing_support::readFile(file.string())))
    if (!line.empty() && line[0] != '#' && line.find_first_not_of(' ') != std::string::npos)
      lines.push_back(line);
  return lines;
}

// Words separated by blanks; double quotes group blanks into a word (and are dropped), a
// backslash inside them takes the next character as it is.
std::vector<std::string> wordsOf(const std::string& line) {
  // Only a blank separates words; a tab is an ordinary character. Outside quotes a backslash is
  // ordinary too. For example, record F "a b" c gives four words, the third being a b.
  std::vector<std::string> words;
  std::string word;
  bool inWord = false, quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '\\' && i + 1 < line.size())
        word += line[++i];
      else if (c == '"')
        quoted = false;
      else
        word += c;
    } else if (c == '"') {
      // An opening quote starts a word even if nothing follows inside it, so "" gives an empty
      // word and does not vanish.
      quoted = inWord = true;
    } else if (c == ' ') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  // An open quote would swallow the rest of the line as one word, so it is an error in the
  // scenario.
  if (quoted) throw std::runtime_error("unclosed quote in: " + line);
  if (inWord) words.push_back(word);
  return words;
}

std::vector<std::string> cellsOf(const std::string& row) {
  std::vector<std::string> cells;
  for (size_t i = 0; i < row.size();) {
    // A cell is one UTF-8 character, whatever its number of bytes. The minimum of 1 keeps the loop
    // moving if the reader reports length 0.
    const size_t len = std::max<size_t>(1, text::readUtf8(std::string_view(row).substr(i)).length);
    cells.push_back(row.substr(i, len));
    i += len;
  }
  return cells;
}

std::string rightTrimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Whether the actual row shows what the expected one does, wildcard cells matching anything.
bool rowMatches(const std::string& expected, const std::string& actual) {
  const auto want = cellsOf(expected), got = cellsOf(actual);
  for (size_t c = 0; c < std::max(want.size(), got.size()); ++c) {
    // The shorter row counts as filled with blanks, so files can leave out blanks at the end of a
    // row: "AB" matches "AB  ". A wildcard past the end of the actual row matches as well.
    const std::string w = c < want.size() ? want[c] : " ", g = c < got.size() ? got[c] : " ";
    if (w != kAnyCell && w != g) return false;
  }
  return true;
}

// The actual row with the expected row's wildcard cells kept, for a file to paste or rewrite.
std::string withWildcards(const std::string& expected, const std::string& actual) {
  const auto want = cellsOf(expected);
  auto got = cellsOf(actual);
  for (size_t c = 0; c < want.size(); ++c) {
    if (want[c] != kAnyCell) continue;
    // A wildcard can lie beyond the actual row. With three actual cells and a wildcard at index 5,
    // the row grows to six cells, blanks at 3 and 4, so that the wildcard keeps its column.
    if (c >= got.size()) got.resize(c + 1, " ");
    got[c] = kAnyCell;
  }
  std::string row;
  for (const auto& cell : got) row += cell;
  return row;
}

// Colour rows: two characters a cell, "##" matching any cell.
bool colourRowMatches(const std::string& expected, const std::string& actual) {
  // Colour rows are not filled up as text rows are: a row of another length does not match, even
  // if the expected one is all wildcards.
  if (expected.size() != actual.size()) return false;
  for (size_t i = 0; i + 1 < expected.size(); i += 2)
    if (expected.compare(i, 2, "##") != 0 && expected.compare(i, 2, actual, i, 2) != 0)
      return false;
  return true;
}

std::string colourWithWildcards(const std::string& expected, std::string actual) {
  // Steps by whole cells, so a "##" formed by the second half of one cell and the first half of
  // the next is not taken for a wildcard. Cells beyond the shorter row stay as they are.
  for (size_t i = 0; i + 1 < expected.size() && i + 1 < actual.size(); i += 2)
    if (expected.compare(i, 2, "##") == 0) actual.replace(i, 2, "##");
  return actual;
}

// The file holds 25 rows, then a cursor line, then optionally "--" and the colour rows. Missing
// rows become empty ones, so callers can index 25 rows even when there is no file; exists tells
// that case apart.
Screen readScreen(const fs::path& file, bool& exists) {
  exists = fs::exists(file);
  Screen s;
  const auto lines = linesOf(testing_support::readFile(file.string()));
  for (size_t r = 0; r < 25; ++r) s.rows.push_back(r < lines.size() ? lines[r] : "");
  if (lines.size() > 25) {
    int row = 0, col = 0;
    if (std::sscanf(lines[25].c_str(), "cursor %d,%d", &row, &col) == 2) {
      s.cursorVisible = true;
      s.cursorRow = row;
      s.cursorCol = col;
    }
  }
  // A file that holds only "--" asks for a screen with colours, to be written by an update.
  if (lines.size() == 1 && lines[0] == "--") {
    // The "--" was read as the first row above, so the rows are cleared. The single empty colour
    // row makes the colours non-empty, which is how wantsColours and the comparison know that they
    // are asked for.
    s.rows.assign(25, "");
    s.colours.push_back("");
  }
  if (lines.size() > 26 && lines[26] == "--") {
    for (size_t r = 27; r < lines.size(); ++r) s.colours.push_back(lines[r]);
    if (s.colours.empty()) s.colours.push_back("");  // colours wanted, none written yet
  }
  return s;
}

// The position of a hidden cursor is left out, so two hidden cursors compare as equal wherever
// they are.
std::string cursorLine(const Screen& s) {
  return s.cursorVisible
             ? "cursor " + std::to_string(s.cursorRow) + "," + std::to_string(s.cursorCol)
             : "cursor hidden";
}

// The actual screen as its expected file would hold it, with the expected file's wildcards.
std::string screenFileText(const Screen& expected, const Screen& actual) {
  // Writes the layout that readScreen reads. Trimming the rows is harmless because rowMatches
  // treats missing cells as blanks.
  std::string text;
  for (size_t r = 0; r < 25; ++r)
    text += rightTrimmed(
                withWildcards(expected.rows[r], r < actual.rows.size() ? actual.rows[r] : "")) +
            "\n";
  text += cursorLine(actual) + "\n";
  // Colours are written only where the expected file asks for them, so an update does not add them
  // to other screens.
  if (!expected.colours.empty()) {
    text += "--\n";
    for (size_t r = 0; r < actual.colours.size(); ++r)
      text += colourWithWildcards(r < expected.colours.size() ? expected.colours[r] : "",
                                  actual.colours[r]) +
              "\n";
  }
  return text;
}

// What differs between an expected and an actual screen, one line each; empty when they match.
std::vector<std::string> screenDifferences(const Screen& expected, const Screen& actual) {
  // Rows, cursor and colours are checked separately, so one report names everything that differs.
  // If the file only asks for colours and has none yet, all 25 colour rows differ, and that is
  // what makes an update write them.
  std::vector<std::string> found;
  for (size_t r = 0; r < 25; ++r)
    if (!rowMatches(expected.rows[r], r < actual.rows.size() ? actual.rows[r] : ""))
      found.push_back("row " + std::to_string(r + 1));
  if (cursorLine(expected) != cursorLine(actual))
    found.push_back(cursorLine(actual) + " instead of " + cursorLine(expected));
  if (!expected.colours.empty()) {
    for (size_t r = 0; r < 25; ++r)
      if (r >= expected.colours.size() || r >= actual.colours.size() ||
          !colourRowMatches(expected.colours[r], actual.colours[r]))
        found.push_back("colours of row " + std::to_string(r + 1));
  }
  return found;
}

void writeFile(const fs::path& file, const std::string& bytes) {
  // The folder may not exist yet when the first expected file of a scenario is recorded.
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

// A field of a record: "N=value" for field N of the layout.
struct FieldValue {
  int field;
  std::string value;  // code page 437 bytes
};

FieldValue fieldValue(const std::string& word, const editions::RecordLayout& layout) {
  const size_t eq = word.find('=');
  if (eq == std::string::npos) throw std::runtime_error("not a field=value: " + word);
  const int field = std::stoi(word.substr(0, eq));
  // A width of 0 means that the layout does not have this field. The check comes before the value
  // is used, since recordBytes and checkFiles index the layout with the number.
  if (layout.width(field) == 0) throw std::runtime_error("no such field: " + word);
  // The value starts after the first "=", so it may contain others. It is converted here because
  // field widths count code page bytes, not UTF-8 bytes.
  return {field, cp437::fromUtf8(word.substr(eq + 1))};
}

// The values a "record" line gives: the role, the name and "N=value" words.
std::vector<FieldValue> recordValues(const std::vector<std::string>& words, size_t first,
                                     const editions::RecordLayout& layout) {
  // first is the index of the role: 2 in a setup line, "record FILE role name", and 3 in an expect
  // line, where the record number comes before it.
  if (words.size() < first + 2) throw std::runtime_error("a record needs a role and a name");
  // The line gives the role before the name, but the role is field 3 and the name is field 2.
  std::vector<FieldValue> values{{3, cp437::fromUtf8(words[first])},
                                 {2, cp437::fromUtf8(words[first + 1])}};
  for (size_t i = first + 2; i < words.size(); ++i) values.push_back(fieldValue(words[i], layout));
  return values;
}

std::string fieldBytes(const std::string& value, int width) {
  // Cuts a long value and fills a short one with blanks: at width 5, "abcdefg" gives "abcde" and
  // "ab" gives "ab" and three blanks. Writing and checking both use this, so a value too long for
  // its field still compares as equal.
  std::string bytes = value.substr(0, static_cast<size_t>(width));
  bytes.resize(static_cast<size_t>(width), ' ');
  return bytes;
}

// A stored record: the stored flag, the values given, blanks elsewhere.
std::string recordBytes(const std::vector<FieldValue>& values,
                        const editions::RecordLayout& layout) {
  std::string record(static_cast<size_t>(layout.recordLength), ' ');
  // The first byte is the stored flag, which checkFiles tests before the fields.
  record[0] = 'Y';
  for (const FieldValue& v : values)
    record.replace(static_cast<size_t>(layout.fields[v.field].offset),
                   static_cast<size_t>(layout.fields[v.field].width),
                   fieldBytes(v.value, layout.fields[v.field].width));
  return record;
}

std::string shown(const std::string& bytes) {
  return "\"" + cp437::toUtf8(bytes) + "\"";
}

// An expected text file of after/ against the working folder's file, line by line, with
// wildcard cells; carriage returns are left out of both.
void checkText(const Scenario& s, const fs::path& work, const std::string& name,
               std::vector<std::string>& problems) {
  std::string actual = testing_support::readFile((work / name).string());
  actual.erase(std::remove(actual.begin(), actual.end(), '\r'), actual.end());
  const fs::path expectedFile = s.folder / "after" / name;
  const auto want = linesOf(testing_support::readFile(expectedFile.string()));
  const auto got = linesOf(actual);
  std::string merged;
  // A missing expected file counts as a difference even if the actual file is empty, so an update
  // creates it. The number of lines must agree as well, because the loop below runs only over the
  // actual lines.
  bool same = fs::exists(expectedFile) && want.size() == got.size();
  for (size_t i = 0; i < got.size(); ++i) {
    const std::string w = i < want.size() ? want[i] : "";
    same = same && rowMatches(w, got[i]);
    // Built from the actual lines with the wildcards kept, so the same text serves for the update
    // and for the report.
    merged += withWildcards(w, got[i]) + "\n";
  }
  if (same) return;
  if (updating()) {
    writeFile(expectedFile, merged);
    return;
  }
  problems.push_back(name + " differs from after/" + name + "; it holds:\n" + merged);
}

}  // namespace

const editions::RecordLayout& Scenario::layout() const {
  return edition == "1.0" ? editions::kLayout10 : editions::kLayout20;
}

fs::path Scenario::screenFile(size_t step) const {
  // Step 3 gives "03.txt" and step 100 gives "100.txt". Step 0 is the screen at the start.
  char name[16];
  std::snprintf(name, sizeof name, "%02zu.txt", step);
  return folder / "screens" / name;
}

std::vector<Scenario> allScenarios() {
  std::vector<Scenario> all;
  for (const auto& entry : fs::directory_iterator(KORVA_SCENARIOS)) {
    if (!entry.is_directory()) continue;
    Scenario s;
    s.folder = entry.path();
    s.name = entry.path().filename().string();
    auto setup = settingLines(s.folder / "scenario");
    for (const std::string& line : setup) {
      // Edition and environment lines are taken out here. The other lines are kept in order for
      // prepareFolder, which rejects those it does not know.
      const auto words = wordsOf(line);
      if (words.size() == 2 && words[0] == "edition")
        s.edition = words[1];
      else if (words.size() == 2 && words[0] == "env" && words[1].find('=') != std::string::npos)
        s.environment[words[1].substr(0, words[1].find('='))] =
            words[1].substr(words[1].find('=') + 1);
      else
        s.setup.push_back(line);
    }
    if (s.edition != "2.0" && s.edition != "1.0")
      throw std::runtime_error(s.name + ": the scenario file names no edition 2.0 or 1.0");
    s.program = s.edition == "2.0" ? "Kornpc02" : "Kornpc01";
    s.expects = settingLines(s.folder / "expect");
    // The start is step 0, without keys; then one step a line of the keys file, where "#" first
    // makes a comment (a key "#" is written <35>).
    s.steps.push_back({0, ""});
    const auto keyLines = linesOf(testing_support::readFile((s.folder / "keys").string()));
    // The line number in the keys file is stored with each step because skipped lines make it
    // differ from the step's index. Only empty lines are skipped, so a line of blanks is a step
    // that sends blanks.
    for (size_t i = 0; i < keyLines.size(); ++i)
      if (!keyLines[i].empty() && keyLines[i][0] != '#')
        s.steps.push_back({static_cast<int>(i + 1), keyLines[i]});
    all.push_back(std::move(s));
  }
  // The order of a directory iterator is unspecified; sorting by name makes it the same on each
  // run.
  std::sort(all.begin(), all.end(),
            [](const Scenario& a, const Scenario& b) { return a.name < b.name; });
  return all;
}

std::string scenarioName(const Scenario& s) {
  std::string name;
  // GoogleTest allows only letters, digits and underscores in these names. Folders that differ
  // only in other characters, such as a-b and a_b, would get the same name. The cast is needed
  // because isalnum is undefined for negative values.
  for (char c : s.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

void prepareFolder(const Scenario& s, const fs::path& work) {
  const fs::path run = KORVA_RUN_DIR;
  // The scenario's own files come first, so the setup lines can build on them.
  if (fs::exists(s.folder / "files"))
    fs::copy(s.folder / "files", work, fs::copy_options::recursive);
  for (const std::string& line : s.setup) {
    const auto words = wordsOf(line);
    if (words.size() >= 2 && words[0] == "shipped") {
      // copy_file throws if the target exists, so a shipped file cannot silently replace one from
      // files/.
      for (size_t i = 1; i < words.size(); ++i) fs::copy_file(run / words[i], work / words[i]);
    } else if (words.size() == 2 && words[0] == "printer") {
      const std::string command = "'" + (run / "korvacfg").string() + "' --file '" +
                                  (work / "Korva.cfg").string() + "' --preset " + words[1] +
                                  " >/dev/null";
      if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
    } else if (words.size() >= 2 && words[0] == "record") {
      // Appending lets several lines build one file: the first adds record 1 to a new file, the
      // next record 2. The stream closes at the end of this branch, so the bytes are there for the
      // next line.
      std::ofstream out(work / words[1], std::ios::binary | std::ios::app);
      out << recordBytes(recordValues(words, 2, s.layout()), s.layout());
    } else {
      throw std::runtime_error(s.name + ": a scenario line it cannot follow: " + line);
    }
  }
}

// Lets a runner gather colours only for the steps whose expected file has them or asks for them.
bool wantsColours(const Scenario& s, size_t step) {
  bool exists = false;
  return !readScreen(s.screenFile(step), exists).colours.empty();
}

bool screenMatches(const Scenario& s, size_t step, const Screen& actual) {
  bool exists = false;
  const Screen expected = readScreen(s.screenFile(step), exists);
  // Without an expected file the screen does not match, even if it is blank and no difference was
  // found.
  return exists && screenDifferences(expected, actual).empty();
}

std::string compareScreen(const Scenario& s, size_t step, const Screen& actual) {
  bool exists = false;
  const fs::path file = s.screenFile(step);
  const Screen expected = readScreen(file, exists);
  auto differences = screenDifferences(expected, actual);
  // A matching file is left untouched even during an update, so only screens that changed are
  // rewritten.
  if (exists && differences.empty()) return "";
  const std::string text = screenFileText(expected, actual);
  if (updating()) {
    writeFile(file, text);
    return "";
  }
  std::string report = step == 0 ? "the screen at the start "
                                 : "the screen after step " + std::to_string(step) +
                                       " (keys line " + std::to_string(s.steps[step].line) + ": " +
                                       s.steps[step].keys + ") ";
  if (!exists) {
    report += "has no file " + file.string();
  } else {
    report += "differs from " + file.string() + " in";
    for (const auto& d : differences) report += " [" + d + "]";
  }
  return report + "; actual (" + kAnyCell + " kept where the file has it):\n" + text;
}

// Follows each expect line and gathers the problems without stopping at the first, so one run
// shows all of them. An empty result means that the files are as expected.
std::vector<std::string> checkFiles(const Scenario& s, const fs::path& work) {
  std::vector<std::string> problems;
  const auto& layout = s.layout();
  const auto length = static_cast<size_t>(layout.recordLength);
  for (const std::string& line : s.expects) {
    const auto words = wordsOf(line);
    const std::string file = words.size() >= 2 ? words[1] : "";
    const std::string bytes = testing_support::readFile((work / file).string());
    if (words.size() == 2 && words[0] == "absent") {
      if (fs::exists(work / file)) problems.push_back(file + " exists");
    } else if (words.size() == 3 && words[0] == "records") {
      const size_t want = std::stoul(words[2]);
      // The size must be an exact multiple, so a partial record at the end is a problem. With 0
      // records the file must exist and be empty, unlike "absent".
      if (!fs::exists(work / file) || bytes.size() != want * length)
        problems.push_back(file + " holds " + std::to_string(bytes.size()) + " bytes, not " +
                           std::to_string(want) + " records");
    } else if (words.size() >= 5 && words[0] == "record") {
      const size_t index = std::stoul(words[2]);
      // Records count from 1, and the whole record must be present: number 2 needs at least twice
      // the record length. Returning to the loop here keeps substr below within the file.
      if (index < 1 || bytes.size() < index * length) {
        problems.push_back(file + " has no record " + words[2]);
        continue;
      }
      const std::string record = bytes.substr((index - 1) * length, length);
      if (record[0] != 'Y') problems.push_back(file + " record " + words[2] + " is not stored");
      // Only the role, the name and the fields named in the line are compared; the rest of the
      // record may hold anything.
      for (const FieldValue& v : recordValues(words, 3, layout)) {
        const auto& pos = layout.fields[v.field];
        const std::string got =
            record.substr(static_cast<size_t>(pos.offset), static_cast<size_t>(pos.width));
        // The expected value is cut and filled to the field width first, so blanks at the end need
        // not be written in the expect line.
        if (got != fieldBytes(v.value, pos.width))
          problems.push_back(file + " record " + words[2] + " field " + std::to_string(v.field) +
                             " is " + shown(got) + ", not " + shown(v.value));
      }
    } else if (words.size() == 2 && words[0] == "text") {
      checkText(s, work, file, problems);
    } else {
      // A misspelt line is reported as a problem; skipping it would let a check disappear
      // unnoticed.
      problems.push_back("an expect line it cannot follow: " + line);
    }
  }
  return problems;
}

}  // namespace scenarios

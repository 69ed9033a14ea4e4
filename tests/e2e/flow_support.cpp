// The edition tables and the session helpers of the end-to-end flow tests.
#include "flow_support.h"

#include <cstdlib>
#include <filesystem>

namespace e2e::flows {

// Each entry is filled by position, so its values must keep the order of the fields in
// EditionFlow; a field added there needs a value at the same place in both entries. Tests take
// roles[0] as the Cop and roles[3] as the Solo, so those two places in the role lists are fixed.
const std::vector<EditionFlow> kFlows = {
    {"Kornpc02",
     "Korvantis NPC Generator 2.0",
     "o",
     "Kornpc02.dat",
     "Kornpc02.bak",
     2048,
     799,
     "KORVA02.HL",
     "Korva02.FRM",
     "Korva02.VAR",
     "Kornpc02.exe",
     {{"a", "Cop"}, {"f", "Med Tech"}, {"g", "Netrunner"}, {"m", "Solo"}, {"n", "Techie"}},
     {{4, 9}, {5, 9}, {6, 9}, {7, 9}, {8, 9}, {4, 22}, {5, 22}, {6, 22}, {7, 22}},
     -1,
     {{5, 12}, {8, 12}, {7, 25}},
     {{12, 26},
      {13, 26},
      {14, 26},
      {15, 26},
      {16, 26},
      {17, 26},
      {18, 26},
      {19, 26},
      {20, 26},
      {21, 26}},
     2,
     0,
     10,
     true,
     "The File Korva02.hl Can Not Be Found",
     " 7. Cyber Hands & Feet",
     {"BODY PLATING AND LINEAR FRAMES"},
     true,
     {{"<End>", 1}, {"<Home>", 1}, {"<PgDn>", 2}, {"<Home>", 2}, {"<End>", 2}, {"<PgUp>", 1}}},
    {"Kornpc01",
     "Korvantis NPC Generator 1.0",
     "n",
     "Kornpc01.dat",
     "Kornpc01.bak",
     1536,
     632,
     "KORVA01.HL",
     "Korva01.FRM",
     "Korva01.VAR",
     "Kornpc01.exe",
     {{"a", "Cop"}, {"f", "Netrunner"}, {"g", "Nomad"}, {"l", "Solo"}, {"m", "Techie"}},
     {{4, 11}, {5, 11}, {6, 11}, {7, 11}, {8, 11}, {4, 23}, {5, 23}, {6, 23}, {7, 23}},
     4,
     {},
     {{11, 24},
      {12, 24},
      {13, 24},
      {14, 24},
      {15, 24},
      {16, 24},
      {17, 24},
      {18, 24},
      {21, 24},
      {22, 24}},
     1,
     2,
     8,
     false,
     "The File Korva01.hl Can Not Be Found",
     " 7. Cyber Legs & Options",
     {"BODY PLATING  Chance in 100", "CYBERARMS", "CYBERLEGS"},
     false,
     {{"<Home>", 1}, {"<End>", 2}, {"<End>", 2}, {"<Home>", 1}, {"<PgDn>", 2}, {"<PgUp>", 1}}},
};

// GoogleTest finds this by argument-dependent lookup and so names the program in failure messages.
void PrintTo(const EditionFlow& e, std::ostream* os) {
  *os << e.program;
}

// GoogleTest accepts only letters, digits and underscores in a parameter's name and wants each one
// unique; the program names meet both conditions.
std::string flowName(const ::testing::TestParamInfo<EditionFlow>& info) {
  return info.param.program;
}

std::string trim(const std::string& s) {
  // Only blanks are cut, not tabs or line ends; a text of blanks alone gives an empty string.
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

int numberIn(const std::string& text) {
  const std::string t = trim(text);
  const bool negative = !t.empty() && t[0] == '-';
  const std::string digits = negative ? t.substr(1) : t;
  // The checks come before std::stoi, which throws on text without a number. " -5 " gives -5,
  // while "-", "123" and "1x" give -1000, a value two digits cannot reach.
  if (digits.empty() || digits.size() > 2 ||
      digits.find_first_not_of("0123456789") != std::string::npos)
    return -1000;
  return negative ? -std::stoi(digits) : std::stoi(digits);
}

int cellsIn(const std::string& text) {
  int cells = 0;
  // Counts the bytes that do not continue a UTF-8 character: "►" is E2 96 BA, and only E2 counts,
  // so it takes one cell.
  for (char c : text) cells += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return cells;
}

std::string padded(const std::string& text, size_t width) {
  const size_t cells = static_cast<size_t>(cellsIn(text));
  // The comparison keeps the unsigned subtraction from wrapping; a text wider than the field comes
  // back whole, not cut.
  return text + std::string(width > cells ? width - cells : 0, ' ');
}

void copyShipped(const TmuxSession& s, std::initializer_list<const char*> names) {
  // copy_file throws when the source is missing or the target already exists, so a name can be
  // copied only once into a session's folder.
  for (const char* name : names) std::filesystem::copy_file(runFolder() / name, s.work() / name);
}

void selectPlainPrinter(const TmuxSession& s) {
  const std::string command = "'" + (runFolder() / "korvacfg").string() + "' --file '" +
                              (s.work() / "Korva.cfg").string() + "' --preset plain >/dev/null";
  // ASSERT_EQ needs a function returning void, and its failure returns from this helper only.
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

::testing::AssertionResult atMenu(const TmuxSession& s, const EditionFlow& e) {
  return s.waitFor(
      [&](const TmuxSession& t) { return t.at(23, 26, 27) == e.title && t.at(6, 23, 1) == "►"; },
      "the main menu");
}

::testing::AssertionResult startAtMenu(TmuxSession& s, const EditionFlow& e,
                                       const std::string& env) {
  // The settings stand before the program on the command line, where the shell puts them into that
  // program's environment alone.
  s.start(env.empty() ? programPath(e.program) : env + " " + programPath(e.program));
  return atMenu(s, e);
}

::testing::AssertionResult cursorAt(const TmuxSession& s, Pos p) {
  // tmux counts rows and columns from 0, and a cursor flag of 1 means that the cursor is visible:
  // for kNameField at 2,54 the wanted text is "1 1 53".
  const std::string want = "1 " + std::to_string(p.row - 1) + " " + std::to_string(p.col - 1);
  return s.waitFor(
      [&](const TmuxSession& t) {
        return t.format("#{cursor_flag} #{cursor_y} #{cursor_x}") == want;
      },
      "the cursor at " + std::to_string(p.row) + "," + std::to_string(p.col));
}

::testing::AssertionResult onPage(const TmuxSession& s, int page) {
  const std::string label = " Screen " + std::to_string(page) + " of 2 ";
  auto shown = s.waitFor([&](const TmuxSession& t) { return t.at(25, 33, 15) == label; },
                         "page " + std::to_string(page) + " of the sheet");
  if (!shown) return shown;
  // The label alone does not show that the editor takes keys, so the cursor must also stand on the
  // page's first field.
  return cursorAt(s, page == 1 ? kRoleField : kHairField);
}

::testing::AssertionResult generate(TmuxSession& s, const std::string& letter) {
  s.sendKeys(letter);
  return onPage(s, 1);
}

::testing::AssertionResult typeName(TmuxSession& s, const std::string& name) {
  s.sendKeys("<Down><Down><Down>");
  // Waiting here keeps the letters of the name from being typed into an earlier field.
  if (auto r = cursorAt(s, kNameField); !r) return r;
  s.sendKeys(name);
  return s.waitFor(
      [&](const TmuxSession& t) {
        return t.at(kNameField.row, kNameField.col, 25) == padded(name, 25);
      },
      "the name \"" + name + "\" in its field");
}

::testing::AssertionResult turnThePage(TmuxSession& s) {
  s.sendKeys("<PgDn>");
  // PgUp is sent only once page 2 is ready.
  if (auto r = onPage(s, 2); !r) return r;
  s.sendKeys("<PgUp>");
  return onPage(s, 1);
}

::testing::AssertionResult answer(TmuxSession& s, const std::string& question,
                                  const std::string& key) {
  if (auto r = s.waitForText(question); !r) return r;
  s.sendKeys(key);
  // Once the question is gone, the caller's next key can no longer be taken as an answer to it.
  return s.waitFor([&](const TmuxSession& t) { return !t.contains(question); },
                   "the question \"" + question + "\" to go");
}

std::string listRow(const std::string& role, const std::string& name) {
  // 12 + 5 + 25 makes the 42 cells that listShows reads from each row.
  return padded(role, 12) + std::string(5, ' ') + padded(name, 25);
}

::testing::AssertionResult listShows(const TmuxSession& s, const std::vector<std::string>& rows) {
  return s.waitFor(
      [&](const TmuxSession& t) {
        for (size_t i = 0; i < rows.size(); ++i)
          if (t.at(6 + static_cast<int>(i), 6, 42) != rows[i]) return false;
        // The row after the last expected one must be blank, so a leftover entry fails the check:
        // with two rows given, screen rows 6 and 7 are compared and row 8 must be empty.
        return t.at(6 + static_cast<int>(rows.size()), 6, 42) == std::string(42, ' ');
      },
      "the stored list");
}

::testing::AssertionResult saveAndLeave(TmuxSession& s, const EditionFlow& e) {
  s.sendKeys("<F2>");
  // The save must be finished before Esc, since leaving with an unsaved change brings the save
  // question up again instead of the menu.
  if (auto r = answer(s, "Save Korva NPC Character ?", "y"); !r) return r;
  s.sendKeys("<Esc>");
  return atMenu(s, e);
}

}  // namespace e2e::flows

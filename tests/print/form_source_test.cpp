// Printer form sources: building, the way back to source, and the shipped forms.
#include "print/form_source.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "platform/platform.h"
#include "print/form_pair.h"
#include "print/print_engine.h"
#include "support/capture_printer.h"
#include "support/fixed_clock.h"
#include "support/test_support.h"

using namespace std::string_literals;

namespace {

// Checks that printer forms survive the trip from source text to the pair of form text and field
// list and back, and that they print as intended. Small hand-written forms pin the exact bytes and
// the one problem reported for each fault, the formbuild tool is run to see that a failure leaves
// the old pair alone, and the shipped forms are compared with the built files and printed with
// full values. Random forms then cover the printer and the round trip; their generators have fixed
// seeds, so a failing run can be repeated by its number.
struct Shipped {
  // The base name shared by the source in data/forms and by the .FRM and .VAR files in the build's
  // run folder.
  const char* name;
  const editions::RecordLayout* layout;
  const print::PrintEdition* edition;
  // The exact set of field numbers the form's list should hold; a missing or an extra number fails
  // alike.
  std::set<int> fields;
};

// Both ends are included. The set is taken by value and returned, so calls can be nested: range(2,
// 80, range(101, 108)) gives 79 + 8 = 87 numbers.
std::set<int> range(int first, int last, std::set<int> more = {}) {
  for (int n = first; n <= last; ++n) more.insert(n);
  return more;
}

const Shipped kShipped[] = {
    {"Korva02", &editions::kLayout20, &print::kPrint20, range(2, 80, range(101, 108))},
    {"Korva01", &editions::kLayout10, &print::kPrint10, range(2, 67, range(101, 106))},
};

// Uses EXPECT and not ASSERT because gtest's fatal checks work only in functions that return void.
// After a failure it therefore still returns a form, possibly an empty one, and the calling test
// goes on.
print::BuiltForm buildShipped(const Shipped& s) {
  print::BuiltForm form;
  std::vector<std::string> problems;
  std::string source = testing_support::readFile(std::string(KORVA_TEST_DATA) + "/../data/forms/" +
                                                 s.name + ".form");
  EXPECT_FALSE(source.empty()) << s.name;
  EXPECT_TRUE(print::buildForm(source, s.layout, form, problems)) << s.name;
  for (const auto& p : problems) ADD_FAILURE() << s.name << " " << p;
  return form;
}

}  // namespace

TEST(FormSource, EveryPlaceholderBuildsToItsBytes) {
  // A placeholder becomes its mark and enough blanks to fill the columns it took in the source, so
  // {2      }, nine columns, gives \xE7 and eight blanks. "{{" stands for one brace, and "{}"
  // builds to nothing but keeps the '#' from starting a comment. Both kinds of line end come out
  // as CR LF.
  const std::string source =
      "# comment\n"
      "{P1}Name {2      }{{x} ┌─┐\n"
      "{5:2,3/N1 }{7/XX}{EOL}gone\r\n"
      "over{NOFEED}\n"
      "{PAGE}\n"
      "{}#not a comment {P6}\n";
  print::BuiltForm form;
  std::vector<std::string> problems;
  // With no layout the width of a field is not checked: {2      } passes here with nine columns,
  // although kLayout20 asks for 25.
  ASSERT_TRUE(print::buildForm(source, nullptr, form, problems)) << problems[0];
  EXPECT_EQ(form.text,
            "\xE8Name \xE7        {x} \xDA\xC4\xBF\r\n"
            "\xE7          \xE7     \x01gone\r\n"
            "over\xEE\r\n"
            "\xEF\r\n"
            "#not a comment \xED\r\n"s);
  // A record is nine characters: three for the field number, two each for start and length, two
  // for the format code. {5:2,3/N1 } thus gives "  5 2 3N1". The records made from the form text
  // follow the fields and tie the list to that text.
  EXPECT_EQ(form.fieldList, "  2 0 0    5 2 3N1  7 0 0XX" + print::fingerprintRecords(form.text));
  std::string back;
  ASSERT_TRUE(print::formSource(form, back, problems));
  // The comment line is gone and the CR LF has become LF, since neither is kept in the built form;
  // everything else returns as written.
  EXPECT_EQ(back,
            "{P1}Name {2      }{{x} ┌─┐\n"
            "{5:2,3/N1 }{7/XX}{EOL}gone\n"
            "over{NOFEED}\n"
            "{PAGE}\n"
            "{}#not a comment {P6}\n");
}

TEST(FormSource, FormatCodesAreCodePageCharactersOfOneColumnEach) {
  // In code page 437 ç is 0x87 and ♪ is 0x0D. The placeholder is six columns wide although its
  // UTF-8 takes nine bytes, so the text holds the mark and five blanks. The 0x0D belongs to the
  // record and is no line end.
  const std::string source = "{9/ç♪}x\n";
  print::BuiltForm form;
  std::vector<std::string> problems;
  ASSERT_TRUE(print::buildForm(source, nullptr, form, problems)) << problems[0];
  EXPECT_EQ(form.text, "\xE7     x\r\n");
  EXPECT_EQ(form.fieldList, "  9 0 0\x87\r" + print::fingerprintRecords(form.text));
  std::string back;
  ASSERT_TRUE(print::formSource(form, back, problems)) << problems[0];
  EXPECT_EQ(back, source);
}

const std::string kUnreached =
    "a field after a page break, end-of-line or no-feed mark on the same line is never printed";

// Line numbers count from 1. {2:1,9 } is eight columns wide and so one short of the nine it
// prints, while {2:1,3} has room to spare in its seven and is refused only for its place in the
// line.
TEST(FormSource, UnsoundSourcesAreRefused) {
  struct Case {
    std::string source, problem;
  } cases[] = {
      {"x\n{2", "line 2: a placeholder is not closed"},
      {"{201}", "line 1: unknown placeholder {201}"},
      {"{P7}", "line 1: unknown placeholder {P7}"},
      {"{2/N}", "line 1: unknown placeholder {2/N}"},
      {"{2:0,3}", "line 1: unknown placeholder {2:0,3}"},
      {"{PAGE }", "line 1: unknown placeholder {PAGE }"},
      {"€", "line 1: \"€\" is not in code page 437"},
      {"τ", "line 1: \"τ\" is a mark code; use a placeholder"},
      {"☺", "line 1: \"☺\" is a mark code; use a placeholder"},
      {"{2   }", "line 1: {2} needs 25 columns"},
      {"{2:1,9 }", "line 1: {2:1,9} needs 9 columns"},
      {"{PAGE}{2:1,3}", "line 1: " + kUnreached},
      {"a\n{2:1,3}{EOL}x{7/XX}", "line 2: " + kUnreached},
      {"{NOFEED}{P1}{2:1,3}", "line 1: " + kUnreached},
      {std::string(1, '\0'), "line 1: a control code no source can hold"},
      {"a\rb", "line 1: a control code no source can hold"},
  };
  for (const auto& c : cases) {
    print::BuiltForm form;
    std::vector<std::string> problems;
    EXPECT_FALSE(print::buildForm(c.source, &editions::kLayout20, form, problems)) << c.source;
    // Fatal, because the next line reads the first problem. It also requires that one fault is
    // reported just once.
    ASSERT_EQ(problems.size(), 1u) << c.source;
    EXPECT_EQ(problems[0], c.problem);
  }
}

TEST(FormSource, FilesNoSourceCanExpress) {
  struct Case {
    // The form text, then its field list. Only the last case carries fingerprint records: a list
    // without them is read as it is, but one made from another text is refused.
    print::BuiltForm form;
    std::string problem;
  } cases[] = {
      {{"\xE7\r\n", "  2 0 0  "}, "line 1: no room for {2}"},
      {{"\xE7   \r\n", ""}, "line 1: a field mark has no field list record"},
      {{"a\x00"
        "b\r\n"s,
        ""},
       "line 1: a control code no source can hold"},
      // The engine gives the second mark no record, so the third one still has one.
      {{"\xE7  \x01\xE7  \r\n\xE7  \r\n", "  2 0 0    3 0 0  "}, "line 1: " + kUnreached},
      {{"\xEE\xE7  \r\n", "  2 0 0  "}, "line 1: " + kUnreached},
      {{"x\r\n\xEF\xE7  \r\n", "  2 0 0  "}, "line 2: " + kUnreached},
      // Format codes a placeholder cannot hold: a last blank reads as width, "}" closes it,
      // a zero byte shows as a blank.
      {{"\xE7        \r\n", "  2 0 0X "},
       "line 1: the format code \"X \" ends in a blank; no source can hold it"},
      {{"\xE7        \r\n", "  2 0 0}X"},
       "line 1: the format code \"}X\" holds a \"}\"; no source can hold it"},
      {{"\xE7        \r\n", "  2 0 0X\0"s},
       "line 1: the format code \"X \" holds a zero byte; no source can hold it"},
      {{"\xE7  \r\n", "  2 0 0  " + print::fingerprintRecords("another form\r\n")},
       "the field list was built with another form text"},
  };
  for (const auto& c : cases) {
    std::string source;
    std::vector<std::string> problems;
    EXPECT_FALSE(print::formSource(c.form, source, problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], c.problem);
  }
}

TEST(FormBuilder, RefusesAFieldThatIsNeverPrintedAndKeepsTheOldFiles) {
  testing_support::TempDir dir;
  const std::string tool = std::string(KORVA_BUILD_DIR) + "/tools/formbuild/formbuild";
  const std::string source = dir.file("my.form"), out = dir.file("Out"), err = dir.file("err");
  // The stream is a temporary, so the source is written and closed before the tool starts. The
  // return value is the tool's exit status, or -1 when the command did not end normally.
  const auto build = [&](const std::string& text) {
    std::ofstream(source, std::ios::binary) << text;
    const int status =
        std::system((tool + " --edition 2.0 " + source + " " + out + " 2>" + err).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  // Makes the pair that the refused build below must leave byte for byte as it is.
  ASSERT_EQ(build("Name {2:1,5}\n"), 0);
  const std::string frm = testing_support::readFile(out + ".FRM");
  const std::string var = testing_support::readFile(out + ".VAR");
  ASSERT_EQ(var, "  2 1 5  " + print::fingerprintRecords(frm));
  EXPECT_EQ(build("# the name\nName {2:1,5}{PAGE}{3:1,5}\n"), 1);
  EXPECT_EQ(testing_support::readFile(err), source + ":2: " + kUnreached + "\n");
  EXPECT_EQ(testing_support::readFile(out + ".FRM"), frm);
  EXPECT_EQ(testing_support::readFile(out + ".VAR"), var);
}

TEST(FormBuilder, AFailedWriteKeepsTheOldPair) {
  testing_support::TempDir dir;
  const std::string tool = std::string(KORVA_BUILD_DIR) + "/tools/formbuild/formbuild";
  const std::string source = dir.file("my.form"), out = dir.file("Out");
  // Returns the raw status, which is good only for comparing with 0. The limit is set in the same
  // shell that starts the tool, so it binds the tool but not the test, which can still write the
  // new source.
  const auto build = [&](const std::string& text, const std::string& limit) {
    std::ofstream(source, std::ios::binary) << text;
    return std::system(
        ("/bin/sh -c '" + limit + tool + " " + source + " " + out + "' 2>/dev/null").c_str());
  };
  ASSERT_EQ(build("old {2}\n", ""), 0);
  const std::string frm = testing_support::readFile(out + ".FRM");
  // No file may grow: neither of the new pair can be written.
  EXPECT_NE(build("new {3}\n", "ulimit -f 0; "), 0);
  EXPECT_EQ(testing_support::readFile(out + ".FRM"), frm);
  EXPECT_EQ(testing_support::readFile(out + ".VAR"), "  2 0 0  " + print::fingerprintRecords(frm));
  // Lists the whole folder, so that a half-written or temporary file left by the failed build is
  // noticed too.
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    names.insert(e.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"my.form", "Out.FRM", "Out.VAR"}));
}

TEST(ShippedForms, RoundTripAndMatchTheBuiltFiles) {
  for (const Shipped& s : kShipped) {
    print::BuiltForm form = buildShipped(s);
    std::string source;
    std::vector<std::string> problems;
    ASSERT_TRUE(print::formSource(form, source, problems)) << s.name;
    print::BuiltForm again;
    ASSERT_TRUE(print::buildForm(source, s.layout, again, problems)) << s.name;
    EXPECT_EQ(again.text, form.text) << s.name;
    EXPECT_EQ(again.fieldList, form.fieldList) << s.name;
    // These files come from the build itself, so the test needs a finished run folder and fails if
    // the files there are older than the sources.
    const std::string run = std::string(KORVA_BUILD_DIR) + "/run/" + s.name;
    EXPECT_EQ(testing_support::readFile(run + ".FRM"), form.text) << s.name;
    EXPECT_EQ(testing_support::readFile(run + ".VAR"), form.fieldList) << s.name;
  }
}

TEST(ShippedForms, PrintEverySheetValueAndThePrintValues) {
  for (const Shipped& s : kShipped) {
    print::BuiltForm form = buildShipped(s);
    std::set<int> printed;
    std::string_view records;
    ASSERT_EQ(print::checkFormPair(form.text, form.fieldList, records), print::FormPair::Matching);
    // Steps through whole nine-character records. The view does not own its bytes, so form must
    // stay alive and unchanged until the loop ends.
    for (size_t off = 0; off + 9 <= records.size(); off += 9)
      printed.insert(print::parseFieldListRecord(records.substr(off, 9)).fieldNumber);
    EXPECT_EQ(printed, s.fields) << s.name;
  }
}

TEST(ShippedForms, FullWidthValuesStayInsideTheirBoxes) {
  for (const Shipped& s : kShipped) {
    testing_support::TempDir dir;
    // PrintNpc is given the bare name "Sheet", so the files must be in the current folder.
    // Declared after dir, cd is destroyed before it.
    testing_support::ChangeDir cd(dir.path());
    print::BuiltForm form = buildShipped(s);
    std::ofstream(dir.file("Sheet.FRM"), std::ios::binary) << form.text;
    std::ofstream(dir.file("Sheet.VAR"), std::ios::binary) << form.fieldList;
    testing_support::FixedClock clock;
    platform::Platform plat{platform::realFileSystem(), clock};
    testing_support::CapturePrinter printer;
    print::PrintContext ctx{plat.files, printer, *s.edition};
    print::PrinterSettings settings;
    // The s suffix keeps the two zero bytes, which a plain literal would lose.
    settings.printerCodes[7] = "PLAIN\0\0"s;
    editions::WorkingRecord record;
    // Fills each value to its full width, the worst case for a box. The two numbers set below must
    // come after this loop, or it would overwrite them.
    for (int n = 2; n <= 100; ++n) record[n] = std::string(s.layout->width(n), 'X');
    record[s.edition->bodyField] = "20";
    record[13] = "10";
    print::PrintNpc(ctx, record, settings, "Sheet");
    std::istringstream lines(printer.received);
    int boxLines = 0;
    for (std::string line; std::getline(lines, line);) {
      if (line.empty() || line[0] != '|') continue;
      ++boxLines;
      EXPECT_EQ(line.size(), 81u) << s.name << ": " << line;  // 80 columns and the CR
      // Column 80 has to be the box's right side. A value one character too long would push it to
      // column 81 and fail here and above.
      EXPECT_EQ(line.substr(79), "|\r") << s.name << ": " << line;
    }
    // Guards against passing with nothing checked, should no line start with '|'.
    EXPECT_GT(boxLines, 40) << s.name;
  }
}

TEST(DamagedForms, NoMarkCharacterReachesThePrinter) {
  // Random form files built from mark codes, line ends, zero bytes and text: whatever they
  // hold, every mark is consumed, and without graphics no translated line-drawing byte is sent.
  std::mt19937 rng(1);
  testing_support::TempDir dir;
  testing_support::ChangeDir cd(dir.path());
  const char pool[] = {'\x01', '\xE7', '\xE8', '\xED', '\xEE', '\xEF', '\xA9', '\xC8',
                       '\r',   '\n',   '\0',   'a',    ' ',    '{',    '\xFA'};
  for (int run = 0; run < 400; ++run) {
    print::BuiltForm form;
    // Up to 299 bytes, sometimes none. About two in three come from the pool, so marks meet line
    // ends and zero bytes often, and the rest can be any byte.
    for (int i = rng() % 300; i > 0; --i)
      form.text += rng() % 3 ? pool[rng() % sizeof pool] : static_cast<char>(rng());
    for (int i = rng() % 60; i > 0; --i)
      form.fieldList += rng() % 2 ? static_cast<char>('0' + rng() % 10) : pool[rng() % sizeof pool];
    std::ofstream(dir.file("R.FRM"), std::ios::binary) << form.text;
    std::ofstream(dir.file("R.VAR"), std::ios::binary) << form.fieldList;
    testing_support::FixedClock clock;
    platform::Platform plat{platform::realFileSystem(), clock};
    testing_support::CapturePrinter printer;
    print::PrintContext ctx{plat.files, printer, print::kPrint20};
    print::PrinterSettings settings;
    settings.printerCodes[1] = "\x1b@";
    // Split in two because E is a hex digit and would otherwise become part of the \x1b escape.
    settings.printerCodes[2] =
        "\x1b"
        "E\0"s;
    // The remainders by 2 and by 3 together go through all four pairs of settings in six runs.
    settings.printerGraphics = run % 2 ? "Y" : "N";
    settings.printerDoubleStrike = run % 3 ? "Y" : "N";
    editions::WorkingRecord record;
    // Values hold capital letters only, so a mark found in the output can only have come from the
    // form.
    for (size_t n = 0; n < record.size(); ++n) record[n] = std::string(n % 90, char('A' + n % 26));
    print::PrintNpc(ctx, record, settings, "R");
    EXPECT_FALSE(printer.isOpen);
    for (unsigned char c : printer.received) {
      // 231 to 239 are \xE7 to \xEF, the field, printer code, no-feed and page marks, and 1 is the
      // end-of-line mark. The loop reads unsigned bytes, since signed ones would never reach these
      // values.
      ASSERT_FALSE(c == 1 || (c >= 231 && c <= 239)) << run << ": mark " << int(c);
      if (settings.printerGraphics == "N") {
        ASSERT_FALSE(c == 169 || c == 170 || (c >= 179 && c <= 218)) << run << ": " << int(c);
      }
    }
  }
}

TEST(FormSource, AnyFormWithRoomForItsPlaceholdersReadsBackExactly) {
  std::mt19937 rng(2);
  // Format codes are any two bytes but a last blank, "}" and zero; outside ASCII and control
  // bytes are written as their code page characters.
  const char* const formats[] = {"  ", "N1", "N3", "XX", "\x87X", "X\r", "\x01\xE7", " \xFF"};
  for (int run = 0; run < 300; ++run) {
    print::BuiltForm form;
    bool ended = false;  // the line has an end mark: a field behind it would never print
    for (int i = rng() % 400; i > 0; --i) {
      auto c = static_cast<unsigned char>(rng());
      const bool field = c == 231 || rng() % 10 == 0;
      // Skipped rather than built, because a field behind an end mark makes formSource refuse the
      // whole form.
      if (field && ended) continue;
      if (field) {
        // A length without a start means nothing, so sources do not keep it.
        int start = static_cast<int>(rng() % 3);
        int length = start ? static_cast<int>(rng() % 40) : 0;
        // Nine characters and the closing zero fit with room to spare: the number is at most 200,
        // the start 2 and the length 39. The longest placeholder, such as {200:2,39/XX}, is 13
        // columns, the mark and the twelve blanks added below.
        char record[16];
        std::snprintf(record, sizeof record, "%3d%2d%2d%s", static_cast<int>(rng() % 201), start,
                      length, formats[rng() % std::size(formats)]);
        form.fieldList += record;
        form.text += "\xE7            ";  // room for the longest placeholder
      } else if (c == '\r' || c == '\n') {
        // Either character alone becomes a full CR LF, the only line end that building produces; a
        // single one would not read back.
        form.text += "\r\n";
        ended = false;
      } else if (c != 0) {
        form.text += static_cast<char>(c);
        // 1, 238 and 239 are the end-of-line, no-feed and page marks. The flag holds until the
        // next line end.
        ended = ended || c == 1 || c == 238 || c == 239;
      }
    }
    form.text += "\r\n";
    std::string source;
    std::vector<std::string> problems;
    ASSERT_TRUE(print::formSource(form, source, problems)) << run << " " << problems[0];
    print::BuiltForm again;
    ASSERT_TRUE(print::buildForm(source, nullptr, again, problems)) << run << " " << problems[0];
    EXPECT_EQ(again.text, form.text) << run;
    // The random list was made without fingerprint records and building adds them, so they are
    // appended to the expected side.
    EXPECT_EQ(again.fieldList, form.fieldList + print::fingerprintRecords(form.text)) << run;
  }
}

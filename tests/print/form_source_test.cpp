// Printer form sources: building, the way back to source, and the shipped forms.
#include "print/form_source.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "platform/platform.h"
#include "print/print_engine.h"
#include "support/test_support.h"

using namespace std::string_literals;

namespace {

struct Shipped {
  const char* name;
  const editions::RecordLayout* layout;
  const print::PrintEdition* edition;
  std::set<int> fields;
};

std::set<int> range(int first, int last, std::set<int> more = {}) {
  for (int n = first; n <= last; ++n) more.insert(n);
  return more;
}

const Shipped kShipped[] = {
    {"Korva02", &editions::kLayout20, &print::kPrint20, range(2, 80, range(101, 108))},
    {"Korva01", &editions::kLayout10, &print::kPrint10, range(2, 67, range(101, 106))},
};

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
  const std::string source =
      "# comment\n"
      "{P1}Name {2      }{{x} ┌─┐\n"
      "{5:2,3/N1 }{7/XX}{EOL}gone\r\n"
      "over{NOFEED}\n"
      "{PAGE}\n"
      "{}#not a comment {P6}\n";
  print::BuiltForm form;
  std::vector<std::string> problems;
  ASSERT_TRUE(print::buildForm(source, nullptr, form, problems)) << problems[0];
  EXPECT_EQ(form.text,
            "\xE8Name \xE7        {x} \xDA\xC4\xBF\r\n"
            "\xE7          \xE7     \x01gone\r\n"
            "over\xEE\r\n"
            "\xEF\r\n"
            "#not a comment \xED\r\n"s);
  EXPECT_EQ(form.fieldList, "  2 0 0    5 2 3N1  7 0 0XX");
  std::string back;
  ASSERT_TRUE(print::formSource(form, back, problems));
  EXPECT_EQ(back,
            "{P1}Name {2      }{{x} ┌─┐\n"
            "{5:2,3/N1 }{7/XX}{EOL}gone\n"
            "over{NOFEED}\n"
            "{PAGE}\n"
            "{}#not a comment {P6}\n");
}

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
  };
  for (const auto& c : cases) {
    print::BuiltForm form;
    std::vector<std::string> problems;
    EXPECT_FALSE(print::buildForm(c.source, &editions::kLayout20, form, problems)) << c.source;
    ASSERT_EQ(problems.size(), 1u) << c.source;
    EXPECT_EQ(problems[0], c.problem);
  }
}

TEST(FormSource, FilesNoSourceCanExpress) {
  struct Case {
    print::BuiltForm form;
    std::string problem;
  } cases[] = {
      {{"\xE7\r\n", "  2 0 0  "}, "line 1: no room for {2}"},
      {{"\xE7   \r\n", ""}, "line 1: a field mark has no field list record"},
      {{"a\x00"
        "b\r\n"s,
        ""},
       "line 1: a control code no source can hold"},
  };
  for (const auto& c : cases) {
    std::string source;
    std::vector<std::string> problems;
    EXPECT_FALSE(print::formSource(c.form, source, problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], c.problem);
  }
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
    const std::string run = std::string(KORVA_BUILD_DIR) + "/run/" + s.name;
    EXPECT_EQ(testing_support::readFile(run + ".FRM"), form.text) << s.name;
    EXPECT_EQ(testing_support::readFile(run + ".VAR"), form.fieldList) << s.name;
  }
}

TEST(ShippedForms, PrintEverySheetValueAndThePrintValues) {
  for (const Shipped& s : kShipped) {
    print::BuiltForm form = buildShipped(s);
    std::set<int> printed;
    for (size_t off = 0; off + 9 <= form.fieldList.size(); off += 9)
      printed.insert(print::parseFieldListRecord(form.fieldList.substr(off, 9)).fieldNumber);
    EXPECT_EQ(printed, s.fields) << s.name;
  }
}

TEST(ShippedForms, FullWidthValuesStayInsideTheirBoxes) {
  for (const Shipped& s : kShipped) {
    testing_support::TempDir dir;
    testing_support::ChangeDir cd(dir.path());
    print::BuiltForm form = buildShipped(s);
    std::ofstream(dir.file("Sheet.FRM"), std::ios::binary) << form.text;
    std::ofstream(dir.file("Sheet.VAR"), std::ios::binary) << form.fieldList;
    platform::FixedClock clock;
    platform::Platform plat{platform::realFileSystem(), clock};
    testing_support::HeadlessConsole h;
    platform::CapturePrinter printer;
    print::PrintContext ctx{h.con, plat.files, printer, *s.edition, false};
    shell::Settings settings;
    settings.printerCodes[7] = "PLAIN\0\0"s;
    editions::WorkingRecord record;
    for (int n = 2; n <= 100; ++n) record[n] = std::string(s.layout->width(n), 'X');
    record[s.edition->bodyField] = "20";
    record[13] = "10";
    print::PrintNpc(ctx, record, settings, {}, "Sheet");
    std::istringstream lines(printer.received);
    int boxLines = 0;
    for (std::string line; std::getline(lines, line);) {
      if (line.empty() || line[0] != '|') continue;
      ++boxLines;
      EXPECT_EQ(line.size(), 81u) << s.name << ": " << line;  // 80 columns and the CR
      EXPECT_EQ(line.substr(79), "|\r") << s.name << ": " << line;
    }
    EXPECT_GT(boxLines, 40) << s.name;
  }
}

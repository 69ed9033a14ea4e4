// The print engine: byte-exact output of a form using every mark, the print values, the
// no-printer message, stopping on a key, and faults handed to the trap.
#include "print/print_engine.h"

#include <gtest/gtest.h>

#include <fstream>

#include "console/boxes.h"
#include "dialogues/print_screen.h"
#include "platform/platform.h"
#include "print/form_pair.h"
#include "print/print_values.h"
#include "support/capture_printer.h"
#include "support/fixed_clock.h"
#include "support/test_support.h"

using namespace std::string_literals;
using platform::Recovery;
using PrintContext = dialogues::ScreenPrintContext;
using testing_support::CapturePrinter;
using testing_support::ChangeDir;
using testing_support::HeadlessConsole;
using testing_support::ScriptedTrap;
using testing_support::TempDir;

namespace {

// The no-printer message over the printing notice, as edition 2.0 draws it.
const console::PopupStyle kRegionPopup = console::PopupStyle::region(2, 13, 13);

// Built with the count constructor because a plain literal would end at its first zero byte. A
// code made up of nothing but zero bytes counts as empty, so this stands for a slot that is not
// set.
const std::string kNul7(7, '\0');

// Members are initialised in declaration order, and that order matters: `cd` needs the path of
// `dir`, and `ctx` is built from `h`, `plat`, `printer` and `popup`, so it must stay below them.
// Each test, and each round of a test loop, makes its own fixture, so no files, faults or received
// bytes carry over.
struct Fixture {
  TempDir dir;
  ChangeDir cd{dir.path()};
  testing_support::FixedClock clock;
  platform::Platform plat{platform::realFileSystem(), clock};
  ScriptedTrap trap;
  HeadlessConsole h;
  CapturePrinter printer;
  print::PrinterSettings settings;
  console::ColorSet colors;
  editions::WorkingRecord record;
  console::PopupStyle popup = kRegionPopup;
  PrintContext ctx{h.con, plat.files, printer, print::kPrint20, popup};

  Fixture() {
    plat.trap.install(&trap);
    // All ten slots start empty, then 1, 2, 3 and 6 are filled. Every code is padded with zero
    // bytes to seven: 2+5, 2+5, 3+4 and 1+6.
    for (int n = 1; n <= 10; ++n) settings.printerCodes[n] = kNul7;
    settings.printerCodes[1] = "\x1b@"s + std::string(5, '\0');
    // The literal is split because E is a hexadecimal digit: written in one piece, the escape
    // would take it in and no longer mean the byte 1B.
    settings.printerCodes[2] =
        "\x1b"
        "E"s +
        std::string(5, '\0');
    settings.printerCodes[3] = "\x1bx\x01"s + std::string(4, '\0');
    settings.printerCodes[6] = "\x0f"s + std::string(6, '\0');
    settings.printerGraphics = "N";
    settings.printerDoubleStrike = "N";
  }
  // The bytes expected ahead of the first form line: codes 1, 3 and 6 with their zero padding, 21
  // bytes in all. Code 2 is set too but left out, since it is sent only where a form line asks for
  // it.
  std::string startCodes() const {
    return settings.printerCodes[1] + settings.printerCodes[3] + settings.printerCodes[6];
  }
  // Binary mode keeps CR LF pairs and zero bytes exactly as given. The temporary stream closes at
  // the end of the statement, so the file is complete before the engine reads it.
  void writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream(dir.file(name), std::ios::binary) << bytes;
  }
  // Writes both halves of the pair under the name that `print()` passes. A second call replaces
  // them, which the retry test uses to put a matching pair in place while the trap is being asked.
  void form(const std::string& frm, const std::string& var) {
    writeFile("Test.FRM", frm);
    writeFile("Test.VAR", var);
  }
  void print() { dialogues::printOnScreen(ctx, record, settings, colors, "Test"); }
};

// One line of the test form and what it prints: the line text (with and without translation
// of line-drawing characters), its overstrike line and whether a line feed follows.
struct FormLine {
  // The line as it stands in the form file, without its CR LF.
  std::string form;
  // Expected when `printerGraphics` is "N"; the next field is expected when it is "Y".
  std::string translated;
  std::string untranslated;
  // Blank wherever the form's own text stands and filled where a value was inserted, so a second
  // pass darkens the values alone: "Name:Ann |" gives five blanks, "Ann" and two blanks.
  std::string over;
  // False for the line cut by the EE byte: it ends with a carriage return alone, so the next line
  // prints on the same row.
  bool feed;
};

// Kept as a string of its own so that a following letter such as b cannot be read as part of the
// hexadecimal escape.
const char* const kMark = "\xE7";

// A value overwrites its mark and the characters after it: "cdef" replaces the mark and "123".
// Bytes 01 and EE drop the rest of their line. On the page break line both the text before EF and
// the text after it are lost; its first mark still uses up a field list record, but the one after
// EF does not, so the next record goes to the following line. "LONGVALUE" comes out as "LON" on a
// line of three characters.
std::vector<FormLine> testForm() {
  const std::string m = kMark;
  const std::string bold =
      "\x1b"
      "E      ";  // code 2, empty bytes as blanks, one blank more
  return {
      {"\xC9\xCD\xBB\x01gone", "===", "\xC9\xCD\xBB", "   ", true},
      {"Name:" + m + "   |", "Name:Ann |", "Name:Ann |", "     Ann  ", true},
      {"\xE9"
       "B" +
           m + "   !",
       bold + "BSolo!", bold + "BSolo!", bold + " Solo ", true},
      {"[" + m + "      ][" + m + "      ]", "[  1,500][    999]", "[  1,500][    999]",
       "   1,500      999 ", true},
      {"a" + m + "bc\xEEzz", "a bc", "a bc", "    ", false},
      {"<" + m + "123>", "<cdef>", "<cdef>", " cdef ", true},
      {m + "xx" + m + ".", "a b .", "a b .", "a b  ", true},
      {"before" + m +
           "   \xEF"
           "after" +
           m,
       "", "", "", true},
      {m + "    ", "Solo ", "Solo ", "Solo ", true},
      {"ab" + m, "abLON", "abLON", "  LON", true},
      {"\xA9\xAA\xAB\xB1\xB3\xC5\xDA\xDB\xF0\x00x"s, "--\xAB\xB1|+-\xDB\xF0\x00x"s,
       "\xA9\xAA\xAB\xB1\xB3\xC5\xDA\xDB\xF0\x00x"s, std::string(11, ' '), true},
      {"end", "end", "end", "   ", true},
  };
}

// Field list records for the marks of testForm, in order.
const char* const kTestFieldList =
    "  2 0 0  "   // name
    "  3      "   // role
    "  5    N1"   // grouped 1500
    "  6    N1"   // grouped 999
    "  7    XX"   // blank suppression
    "  8 3 4  "   // cut
    "  9      "   // a zero byte inside
    "250      "   // no such record field
    "  2      "   // before the page break
    "  3      "   // the first mark after it
    " 10      ";  // too long for its line

}  // namespace

TEST(PrintEngine, EveryMarkByteExactWithBothSwitches) {
  std::string frm;
  const auto lines = testForm();
  // The last line gets no CR LF, which checks that the end of the file also ends a line and that a
  // line feed is still sent.
  for (size_t i = 0; i < lines.size(); ++i)
    frm += lines[i].form + (i + 1 < lines.size() ? "\r\n" : "");
  for (std::string graphics : {"N", "Y"}) {
    for (std::string strike : {"N", "Y"}) {
      Fixture f;
      f.form(frm, kTestFieldList);
      f.settings.printerGraphics = graphics;
      f.settings.printerDoubleStrike = strike;
      f.record[2] = "Ann";
      f.record[3] = "Solo";
      f.record[5] = "  1500";
      f.record[6] = "   999";
      f.record[7] = " lead";
      f.record[8] = "abcdefgh";
      // The suffix keeps the zero byte and the b after it in the string; the zero byte is expected
      // to print as a blank.
      f.record[9] = "a\0b"s;
      f.record[10] = "LONGVALUE";
      f.print();
      std::string want = f.startCodes();
      for (const FormLine& l : lines) {
        // The page break line yields a carriage return and a form feed alone, with no text and no
        // overstrike, whatever the two switches say.
        if (l.form.find('\xEF') != std::string::npos) {
          want += "\r\f";
          continue;
        }
        // With both text and overstrike, the name line becomes "Name:Ann |", CR, "     Ann  ", CR,
        // LF: the second pass lands on the same row because the feed comes last.
        want += (graphics == "Y" ? l.untranslated : l.translated) + "\r";
        if (strike == "Y") want += l.over + "\r";
        if (l.feed) want += "\n";
      }
      EXPECT_EQ(f.printer.received, want) << "graphics " << graphics << " strike " << strike;
      EXPECT_FALSE(f.printer.isOpen);
      EXPECT_EQ(f.plat.files.openCount(), 0u);
      EXPECT_TRUE(f.trap.seen.empty());
    }
  }
}

// Two marks but one record: "Ann" fills the first mark and its two blanks, and the second mark
// prints as a single blank instead of raising a fault.
TEST(PrintEngine, FieldListShorterThanTheMarksPrintsBlanks) {
  Fixture f;
  f.form("\xE7  |\xE7|\r\n", "  2      ");
  f.record[2] = "Ann";
  f.print();
  EXPECT_EQ(f.printer.received, f.startCodes() + "Ann| |\r\n");
}

// The digit after N is the number of places added for commas, and what the commas don't use
// becomes leading blanks: "  1000" has 6 characters and gives 7, "99" gives " 99", and an empty
// value under N2 gives two blanks. XX reduces a value that begins with a blank to one blank and
// leaves others alone. A lower-case n1 is not taken as a number format.
TEST(PrintEngine, FormatCodes) {
  struct Case {
    std::string value, format, want;
  } cases[] = {
      {"  1000", "N1", "  1,000"},
      {"  1500", "N1", "  1,500"},
      {"   999", "N1", "    999"},
      {"   5000000", "N2", "   5,000,000"},
      {"1234567890", "N3", "1,234,567,890"},
      {"99", "N1", " 99"},
      {"", "N2", "  "},
      {" lead", "XX", " "},
      {"lead", "XX", "lead"},
      {" x", "n1", " "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(print::formatValue(c.value, c.format), c.want) << c.value << " " << c.format;
}

// Codes 171 and 178 sit beside translated ones and must pass through unchanged, which pins the
// edges of the ranges.
TEST(PrintEngine, DrawingTranslation) {
  struct Case {
    // Unsigned, since these codes are above 127 and could turn negative in a plain char.
    unsigned char code;
    char want;
  } cases[] = {{169, '-'}, {170, '-'}, {171, '\xAB'}, {178, '\xB2'}, {179, '|'},
               {187, '='}, {196, '-'}, {197, '+'},    {201, '='},    {205, '='},
               {206, '+'}, {215, '+'}, {216, '+'},    {217, '-'},    {218, '-'}};
  for (auto c : cases) EXPECT_EQ(print::translateDrawing(c.code), c.want) << int(c.code);
}

// Worked from body 2 and move 6 in edition 2.0: 102 is move times 5 (30), 103 is move over 4 (1.5)
// but at least 1, 104 to 106 are body times 3, 20 and 5 (6, 40, 10), and 107 repeats the body
// text, blanks included. Edition 1.0 uses move times 4 for 102 and a tenth of that for 103, again
// at least 1. An empty field counts as zero.
TEST(PrintValues, BothEditions) {
  struct Case {
    const print::PrintEdition* edition;
    std::string body, move;
    std::string f101, f102, f103, f104, f105, f106, f107, f108;
  } cases[] = {
      {&print::kPrint20, "0", "3", "SH", "15", "1", "0", "0", "0", "0", "-5"},
      {&print::kPrint20, "2", "6", "VW", "30", "1.5", "6", "40", "10", "2", "-0"},
      {&print::kPrint20, " 8", "7", "S", "35", "1.75", "24", "160", "40", " 8", "-3"},
      {&print::kPrint20, "10", "4", "VS", "20", "1", "30", "200", "50", "10", "-4"},
      {&print::kPrint20, "11", "4", "SH", "20", "1", "33", "220", "55", "11", "-5"},
      {&print::kPrint20, "", "", "SH", "0", "1", "0", "0", "0", "", "-5"},
      {&print::kPrint20, "2.5", "4", "SH", "20", "1", "7.5", "50", "12.5", "2.5", "-5"},
      {&print::kPrint10, "2", "6", "VW", "24", "2.4", "6", "40", "10", "old", "old"},
      {&print::kPrint10, "11", "3", "old", "12", "1.2", "33", "220", "55", "old", "old"},
      {&print::kPrint10, "7", "2", "A", "8", "1", "21", "140", "35", "old", "old"},
  };
  for (const auto& c : cases) {
    editions::WorkingRecord r;
    // The filler shows which fields are left untouched: edition 1.0 keeps "old" in 107 and 108,
    // and in 101 as well for body 11.
    for (int n = 101; n <= 108; ++n) r[n] = "old";
    r[c.edition->bodyField] = c.body;
    r[13] = c.move;
    print::writePrintValues(r, *c.edition);
    std::string label = c.body + "/" + c.move;
    EXPECT_EQ(r[101], c.f101) << label;
    EXPECT_EQ(r[102], c.f102) << label;
    EXPECT_EQ(r[103], c.f103) << label;
    EXPECT_EQ(r[104], c.f104) << label;
    EXPECT_EQ(r[105], c.f105) << label;
    EXPECT_EQ(r[106], c.f106) << label;
    EXPECT_EQ(r[107], c.f107) << label;
    EXPECT_EQ(r[108], c.f108) << label;
  }
}

// The two fields hold different bodies, so reading the wrong one shows: 8 gives 24 in field 104,
// where 2 would give 6.
TEST(PrintValues, EditionBodyFields) {
  // Edition 2.0 reads the current body (80), edition 1.0 the BODY statistic (14).
  for (auto [edition, other] : {std::pair{&print::kPrint20, 14}, std::pair{&print::kPrint10, 80}}) {
    editions::WorkingRecord r;
    r[edition->bodyField] = "8";
    r[other] = "2";
    print::writePrintValues(r, *edition);
    EXPECT_EQ(r[101], "S");
    EXPECT_EQ(r[104], "24");
  }
}

TEST(PrintEngine, NoPrinterMessage) {
  for (bool fixedBox : {false, true}) {
    Fixture f;
    if (fixedBox) f.popup = console::PopupStyle::fixedBlock();
    // Mixes slots of zero bytes with slots of blanks and zero bytes; both kinds must count as
    // empty for the message to appear.
    for (int n = 1; n <= 10; ++n) f.settings.printerCodes[n] = n % 2 ? kNul7 : "  \0 \0  "s;
    f.record[2] = "  Ann Vale   ";
    f.record[3] = " Solo ";
    f.record[101] = "old";
    // Text placed where the box will open, so that the last check can tell whether the screen
    // beneath it was put back.
    console::ZAP4(f.h.con, 13, 13, "underneath", 0x07);
    // A key typed before the message must not answer it: "q" is discarded and the scripted "x" is
    // what closes the box, so both are gone at the end.
    f.h.typeAhead("q");
    f.h.keys("x");
    f.print();  // no form files exist: none may be opened
    const auto& shown = f.h.terminal.last;
    std::string screen;
    for (int row = 1; row <= 25; ++row)
      for (int col = 1; col <= 80; ++col) screen += static_cast<char>(shown.at(row, col).ch);
    for (const char* text : {"Can Not Print Korva NPC Character", "Solo Ann Vale",
                             "You Have Not Selected A Printer Type", "Press Any Key To Continue"})
      EXPECT_NE(screen.find(text), std::string::npos) << text << " fixed " << fixedBox;
    if (!fixedBox) {
      EXPECT_EQ(shown.at(13, 13).ch, 0xDA);  // the box's corner at row 13, column 13
      // Rows count from 1 but the string from 0, so offset 13 * 80 is row 14, just below the box's
      // top edge.
      EXPECT_NE(screen.substr(13 * 80, 80).find("Can Not Print"), std::string::npos);
    }
    EXPECT_EQ(f.printer.opens, 0);
    EXPECT_EQ(f.printer.received, "");
    EXPECT_EQ(f.record[101], "old");
    EXPECT_TRUE(f.trap.seen.empty());
    EXPECT_TRUE(f.h.terminal.script.empty());
    EXPECT_EQ(f.h.con.PollKey(), "");
    // Edition 2.0 closes its box; edition 1.0 leaves it for the caller's RestoreBlock.
    EXPECT_EQ(testing_support::textAt(f.h.con, 13, 13, 10) == "underneath", !fixedBox);
  }
}

// The key is already waiting when printing starts, yet the first line is still sent whole, because
// the keyboard is looked at between lines.
TEST(PrintEngine, KeyStopsAfterTheCurrentLineAndIsConsumed) {
  Fixture f;
  f.form("one\r\ntwo\r\nthree\r\n", "");
  f.h.typeAhead("x");
  f.print();
  EXPECT_EQ(f.printer.received, f.startCodes() + "one\r\n");
  EXPECT_FALSE(f.printer.isOpen);
  EXPECT_EQ(f.h.con.PollKey(), "");
}

TEST(PrintEngine, RetryResendsTheWholeLineAndAbandonClosesThePrinter) {
  Fixture f;
  f.form("one\r\ntwo\r\n", "");
  // One entry is used per write: the start codes pass, line one fails with 27, its retry passes,
  // and line two fails with 24. The trap has a single answer, so the second fault abandons the
  // print.
  f.printer.writeFaults = {0, 27, 0, 24};
  f.trap.answers = {Recovery::Retry};
  EXPECT_THROW(f.print(), platform::AbandonAction);
  EXPECT_EQ(f.trap.seen, (std::vector<int>{27, 24}));
  EXPECT_EQ(f.printer.received, f.startCodes() + "one\r\n");
  EXPECT_FALSE(f.printer.isOpen);
  EXPECT_EQ(f.plat.files.openCount(), 0u);
}

// The start codes have already gone out when the files are opened, but no form line has, even if
// just the field list is missing: both files are read before the first line is printed.
TEST(PrintEngine, MissingFormFilesGoToTheTrap) {
  for (std::string missing : {"Test.FRM", "Test.VAR"}) {
    Fixture f;
    f.form("line\r\n", "");
    std::filesystem::remove(f.dir.file(missing));
    EXPECT_THROW(f.print(), platform::AbandonAction) << missing;
    EXPECT_EQ(f.trap.seen, std::vector<int>{53}) << missing;
    EXPECT_EQ(f.printer.received, f.startCodes()) << missing;
    EXPECT_FALSE(f.printer.isOpen);
    EXPECT_EQ(f.plat.files.openCount(), 0u);
  }
}

// The field list names the form text it was built with; a pair of which only one file was
// replaced is refused before a line is printed, and a retry reads both files again.
TEST(PrintEngine, AFieldListOfAnotherFormTextIsRefusedNamingBoth) {
  // The new text has two marks, so the field list needs two records of nine characters; the
  // fingerprint follows them. "Solo" prints in full although its mark has one blank after it.
  const std::string oldText = "Age \xE7 \r\n", newText = "\xE7  \xE7 \r\n";
  const std::string newList = "  2 0 0    3 0 0  " + print::fingerprintRecords(newText);
  struct Case {
    std::string frm, var;
    bool refused;
  } cases[] = {
      {oldText, newList, true},
      {newText, "  3 0 0  " + print::fingerprintRecords(oldText), true},
      {newText, newList, false},
      {newText, "  2 0 0    3 0 0  ", false},  // without a fingerprint, as before
  };
  for (const auto& c : cases) {
    Fixture f;
    f.record[2] = "Ann";
    f.record[3] = "Solo";
    f.form(c.frm, c.var);
    if (!c.refused) {
      f.print();
      EXPECT_TRUE(f.trap.seen.empty()) << c.var;
      EXPECT_EQ(f.printer.received, f.startCodes() + "AnnSolo\r\n") << c.var;
      continue;
    }
    // Retried once after the right field list is in place, the pair prints.
    f.trap.answers = {Recovery::Retry};
    // Runs while the fault is being reported, before the retry, so the second attempt finds the
    // matching pair.
    f.trap.onError = [&](int) { f.form(newText, newList); };
    f.print();
    EXPECT_EQ(f.trap.seen, std::vector<int>{platform::err::DataBaseNeedsRepair}) << c.var;
    // Must be an assertion that ends the test, as the next check indexes the first entry.
    ASSERT_EQ(f.trap.details.size(), 1u);
    EXPECT_EQ(f.trap.details[0],
              (std::vector<std::string>{"Test.FRM and Test.VAR", "were not built together:",
                                        "build them again with formbuild."}));
    EXPECT_EQ(f.printer.received, f.startCodes() + "AnnSolo\r\n") << c.var;
    // Abandoned, nothing of the form reaches the printer.
    Fixture g;
    g.form(c.frm, c.var);
    EXPECT_THROW(g.print(), platform::AbandonAction);
    EXPECT_EQ(g.printer.received, g.startCodes());
    EXPECT_EQ(g.plat.files.openCount(), 0u);
  }
}

// No form files are written here, so opening them first would report 53; seeing 68 alone shows
// that the printer is opened before them.
TEST(PrintEngine, UnavailablePrinterOpensNoFile) {
  Fixture f;
  f.printer.openFaults = {68};
  EXPECT_THROW(f.print(), platform::AbandonAction);
  EXPECT_EQ(f.trap.seen, std::vector<int>{68});
  EXPECT_EQ(f.plat.files.openCount(), 0u);
}

// The limit is inclusive: 1,048,576 bytes still print, and one byte more is refused with the same
// fault 53 as an absent file.
TEST(PrintEngine, FormFilesOverOneMegabyteFailAsMissingOnes) {
  constexpr std::uintmax_t kLimit = 1 << 20;
  struct Case {
    const char* file;
    std::uintmax_t size;
    bool refused;
  } cases[] = {
      {"Test.FRM", kLimit, false},
      {"Test.VAR", kLimit, false},
      {"Test.FRM", kLimit + 1, true},
      {"Test.VAR", kLimit + 1, true},
  };
  for (const auto& c : cases) {
    Fixture f;
    f.form("line\r\n", "");
    std::filesystem::resize_file(f.dir.file(c.file), c.size);  // sparse: zero bytes appended
    const std::string what = std::string(c.file) + " of " + std::to_string(c.size) + " bytes";
    if (c.refused) {
      EXPECT_THROW(f.print(), platform::AbandonAction) << what;
      EXPECT_EQ(f.trap.seen, std::vector<int>{53}) << what;
      EXPECT_EQ(f.printer.received, f.startCodes()) << what;
    } else {
      EXPECT_NO_THROW(f.print()) << what;
      EXPECT_TRUE(f.trap.seen.empty()) << what;
      // Compares just the start codes and the six bytes of "line" with its CR LF, because the zero
      // bytes appended to the form may add output after them.
      EXPECT_EQ(f.printer.received.substr(0, f.startCodes().size() + 6),
                f.startCodes() + "line\r\n")
          << what;
    }
    EXPECT_FALSE(f.printer.isOpen) << what;
    EXPECT_EQ(f.plat.files.openCount(), 0u) << what;
  }
}

// The central error trap: recovery pop-ups and their keys, retry and abandon through the real
// file service and printer, the printer timeout window, and the hand-over to the analysis
// screen.
#include "errors/error_handler.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <sstream>

#include "console/boxes.h"
#include "console/popup_style.h"
#include "platform/cp437.h"
#include "platform/platform.h"
#include "platform/printer.h"
#include "support/capture_printer.h"
#include "support/faulty_filesystem.h"
#include "support/fixed_clock.h"
#include "support/test_support.h"

using platform::Recovery;
using testing_support::compareWithGolden;
using testing_support::FaultyFileSystem;
using testing_support::HeadlessConsole;
using testing_support::rowText;
using testing_support::screenText;
using testing_support::TempDir;
using testing_support::textAt;

namespace {

// What the handler receives of each edition: its pop-up style and program name.
struct HandlerEdition {
  std::string_view version;
  // Decides which right edge the tests expect: column 70 for the fixed box, or one that follows
  // the longest line.
  bool fixed;
  console::PopupStyle popup;
  std::string_view programName;
};
const HandlerEdition kEdition20{"2.0", false, console::PopupStyle::region(3, 10, 10),
                                "Kornpc02.exe"};
const HandlerEdition kEdition10{"1.0", true, console::PopupStyle::fixedBlock(), "Kornpc01.exe"};

// Member order matters here. The handler is built from the console, colours, clock and file
// service, so it is declared after them, and the drive map needs the directory first. The trap
// gets the handler in the constructor body, when it is complete.
struct Fixture {
  explicit Fixture(const HandlerEdition& e = kEdition20) : edition(e) {
    plat.trap.install(&handler);
    clock.date = {2026, 12, 21, 10, 0, 0};
  }
  // Fills the screen with a pattern so that a box left behind would show.
  void pattern() {
    // Rows 1 to 25 are filled with the letters b to z, a different one for each row, so a cell put
    // back on the wrong row shows.
    h.con.SetColors(14, 1);
    h.con.ClearScreen();
    for (int r = 1; r <= 25; ++r) {
      h.con.Locate(r, 1);
      h.con.Print(std::string(80, static_cast<char>('a' + r % 26)));
    }
    // An unusual cursor place and colour pair, which KeysDecideRetryOrAbandonAndTheScreenComesBack
    // expects to find again after the pop-up.
    h.con.Locate(7, 33, 1);
    h.con.SetColors(3, 4);
  }
  std::string read(const std::string& name) {
    std::ifstream in(dir.file(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  const HandlerEdition& edition;
  HeadlessConsole h;
  TempDir dir;
  FaultyFileSystem fs;
  testing_support::FixedClock clock;
  // Drive D is the temporary directory, so a file written as D:\data.dat is the one that
  // read("data.dat") returns.
  platform::Platform plat{fs, clock, {{'D', dir.path().string()}}};
  console::ColorSet colors;
  errors::RuntimeErrorHandler handler{
      h.con, colors, {edition.popup, edition.programName}, clock, plat.files};
};

// Interior text of a box row, trimmed of blanks.
std::string boxText(const console::Console& con, int row, int left, int right) {
  // Leaves out both borders: with edges at 10 and 70 it reads 59 cells, columns 11 to 69.
  std::string t = textAt(con, row, left + 1, right - left - 1);
  size_t a = t.find_first_not_of(' '), b = t.find_last_not_of(' ');
  // A blank row has no first character, and substr would throw on npos, so it gives an empty text.
  return a == std::string::npos ? "" : t.substr(a, b - a + 1);
}

// A row of the frame last sent to the terminal, as UTF-8.
std::string frameRow(const platform::Frame& frame, int row) {
  // Cells hold code page 437 bytes. A box character takes several bytes in UTF-8, so an offset
  // found in the result is not a screen column.
  std::string bytes;
  for (int c = 1; c <= 80; ++c) bytes += static_cast<char>(frame.at(row, c).ch);
  return cp437::toUtf8(bytes);
}

// A clock whose time of day moves on by `step` seconds at every reading.
struct TickingClock : platform::Clock {
  double seconds = 3600;
  double step = 0;
  // Returns the time before moving it on: with a step of 7 the readings are 3600, 3607, 3614 and
  // so on.
  double secondsSinceMidnight() override {
    double s = seconds;
    seconds += step;
    return s;
  }
  // The date stands still, so a test must end before the seconds pass midnight.
  platform::DateTime now() override { return {2026, 12, 21}; }
  // Neither waits nor moves the time on. A test sees the pauses through onSleep, which may be left
  // unset.
  void sleep(double s) override {
    if (onSleep) onSleep(s);
  }
  std::function<void(double)> onSleep;
};

}  // namespace

TEST(RecoveryMessages, FourLinesInTheBoxOfEachEdition) {
  struct Case {
    int number;
    const char* lines[4];
  } cases[] = {
      {25,
       {"Device Fault or Device I/O Error", "Check The Printer/Disk Drive, The Cables",
        "May Be Loose, or The Floppy May Be Bad.", "Press Any Key To Continue <ESC> To Stop"}},
      {57,
       {"Device Fault or Device I/O Error", "Check The Printer/Disk Drive, The Cables",
        "May Be Loose, or The Floppy May Be Bad.", "Press Any Key To Continue <ESC> To Stop"}},
      {27,
       {"The Printer Is Out Of Paper", "Please Correct The Paper Shortage",
        "And Press Any Key To Continue", "Or Press <ESC> To Stop Printing"}},
      {61,
       {"Disk Full or Non-Sharable Drive", "This Disk Is Full, or May Be Read Only.",
        "Press Any Key To Continue.", "Press <ESC> To Stop Saveing."}},
      {70,
       {"Disk Full or Non-Sharable Drive", "This Disk Is Full, or May Be Read Only.",
        "Press Any Key To Continue.", "Press <ESC> To Stop Saveing."}},
      {68,
       {"Device Unavalable", "Check LPT1 Port Maping, And That All", "Cables Are Conected.",
        "Press Any Key To Continue"}},
      {71,
       {"Disk Not Ready or Disk Media Error", "You Must Have A Flopy Disk In The Drive",
        "And The Drive Door Closed For This To Work.", "Press Any Key To Continue <ESC> To Stop"}},
      {72,
       {"Disk Not Ready or Disk Media Error", "You Must Have A Flopy Disk In The Drive",
        "And The Drive Door Closed For This To Work.", "Press Any Key To Continue <ESC> To Stop"}},
  };
  for (const HandlerEdition* e : {&kEdition20, &kEdition10}) {
    for (const auto& c : cases) {
      Fixture f(*e);
      f.pattern();
      // With no key to read the handler stops while its box is on the screen.
      EXPECT_THROW(f.handler.HandleRuntimeError(c.number, 0), testing_support::ScriptExhausted);
      // The longest line sets the box width in edition 2.0. For error 27 that is 33 characters, so
      // the right border stands at 10 + 33 + 3 = 46, with one blank on either side of the longest
      // line.
      int width = 0;
      for (auto l : c.lines) width = std::max(width, static_cast<int>(std::string(l).size()));
      int right = e->fixed ? 70 : 10 + width + 3;
      SCOPED_TRACE(std::string(e->version) + " error " + std::to_string(c.number));
      EXPECT_EQ(textAt(f.h.con, 10, 10, 1), "┌");
      EXPECT_EQ(textAt(f.h.con, 15, right, 1), "┘");
      // The cell just right of the corner must still hold the pattern's p for row 15, so the box
      // ends at its border.
      EXPECT_EQ(textAt(f.h.con, 15, right + 1, 1), std::string(1, 'a' + 15));
      // The top border is on row 10, so the four lines stand on rows 11 to 14.
      for (int i = 0; i < 4; ++i) EXPECT_EQ(boxText(f.h.con, 11 + i, 10, right), c.lines[i]);
      EXPECT_EQ(f.h.con.cell(12, 11).attr, console::makeAttribute(0, 7));
    }
  }
}

TEST(RecoveryMessages, Snapshots) {
  for (const HandlerEdition* e : {&kEdition20, &kEdition10}) {
    Fixture f(*e);
    f.pattern();
    EXPECT_THROW(f.handler.HandleRuntimeError(71, 0), testing_support::ScriptExhausted);
    // The version goes into the name because the two editions draw boxes of different widths and
    // need a snapshot each.
    EXPECT_EQ(compareWithGolden(f.h.con, "errors_recovery_71_ed" + std::string(e->version)), "");
  }
}

// Escape abandons and another key retries, be it a letter, a function key or a control key. Error
// 68 is the exception: it abandons on x as well.
TEST(RecoveryMessages, KeysDecideRetryOrAbandonAndTheScreenComesBack) {
  struct Case {
    int number;
    const char* key;
    Recovery want;
  } cases[] = {
      {25, "<Esc>", Recovery::Abandon}, {25, "x", Recovery::Retry},
      {57, "<Esc>", Recovery::Abandon}, {57, "<F1>", Recovery::Retry},
      {27, "<Esc>", Recovery::Abandon}, {27, "<Enter>", Recovery::Retry},
      {61, "<Esc>", Recovery::Abandon}, {61, "n", Recovery::Retry},
      {70, "<Esc>", Recovery::Abandon}, {70, " ", Recovery::Retry},
      {71, "<Esc>", Recovery::Abandon}, {71, "<C-y>", Recovery::Retry},
      {72, "<Esc>", Recovery::Abandon}, {72, "1", Recovery::Retry},
      {68, "<Esc>", Recovery::Abandon}, {68, "x", Recovery::Abandon},
  };
  for (const HandlerEdition* e : {&kEdition20, &kEdition10}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(e->version) + " error " + std::to_string(c.number) + " key " +
                   c.key);
      Fixture f(*e);
      f.pattern();
      auto before = f.h.con.frame();
      // Stays in scope past the checks, so a count of 0 after Abandon comes from the handler and
      // not from the destructor.
      platform::RandomFile open(f.plat.files, "D:\\data.dat", 8);
      f.h.keys(c.key);
      EXPECT_EQ(f.handler.HandleRuntimeError(c.number, 0), c.want);
      EXPECT_TRUE(f.h.terminal.script.empty());
      EXPECT_EQ(f.plat.files.openCount(), c.want == Recovery::Retry ? 1u : 0u);
      // Compares whole cells, so the colours must come back along with the characters.
      EXPECT_TRUE(f.h.con.frame().cells == before.cells);
      EXPECT_EQ(f.h.con.CursorRow(), 7);
      EXPECT_EQ(f.h.con.CursorCol(), 33);
      EXPECT_TRUE(f.h.con.frame().cursorVisible);
      EXPECT_EQ(f.h.con.currentAttribute(), console::makeAttribute(3, 4));
    }
  }
}

TEST(RecoveryMessages, KeysTypedAheadAreDiscarded) {
  Fixture f;
  // If the x typed ahead were read, the answer would be Retry.
  f.h.typeAhead("xy");
  f.h.keys("<Esc>");
  EXPECT_EQ(f.handler.HandleRuntimeError(61, 0), Recovery::Abandon);
}

TEST(RecoveryMessages, FixedBoxKeepsTheBlockAreaOfTheScreenBeneath) {
  // A screen that saved the block area (the help viewer, or another fixed pop-up) must get its
  // own cells back after a recovery message came and went in between.
  Fixture f(kEdition10);
  f.pattern();
  auto original = screenText(f.h.con);
  // Puts the pattern into the block area before the box covers it. The recovery message then comes
  // and goes; if it left its own copy in the area, the restore below would bring back the box
  // instead of the pattern.
  console::SaveBlock(f.h.con, 1, 1, 25, 80);
  console::DoubleBox(f.h.con, 3, 3, 20, 60, 0x1F);
  f.h.keys("x");
  EXPECT_EQ(f.handler.HandleRuntimeError(61, 0), Recovery::Retry);
  console::RestoreBlock(f.h.con, 1, 1, 25, 80);
  EXPECT_EQ(screenText(f.h.con), original);
}

TEST(Retry, RepeatsOnlyTheFailedRecordWrite) {
  Fixture f;
  // Three records and one failing write make the four calls counted below. One key is scripted, so
  // a second message would find none and throw.
  f.fs.fail("pwrite", {ENOSPC, 1, 1, ""});
  f.h.keys("x");
  {
    // The inner braces destroy the file object before the contents are read back.
    platform::RandomFile file(f.plat.files, "D:\\data.dat", 4);
    file.writeRecord(1, "AAAA");
    file.writeRecord(2, "BBBB");
    file.writeRecord(3, "CCCC");
  }
  EXPECT_EQ(f.read("data.dat"), "AAAABBBBCCCC");
  EXPECT_EQ(f.fs.calls("pwrite"), 4);
  EXPECT_TRUE(f.h.terminal.script.empty());
}

TEST(Retry, PrinterLineIsSentAgainWholeAfterPaperIsInserted) {
  Fixture f;
  testing_support::CapturePrinter device;
  // One entry is used up by each write: line one passes, line two fails with 27, its first retry
  // with 25, and the next retry goes through. Two failures need the two keys.
  device.writeFaults = {0, 27, 25};
  f.h.keys("xx");
  {
    platform::Printer printer(f.plat.files, device);
    printer.send("line one\r\n");
    printer.send("line two\r\n");
  }
  // Line two appears once and whole, so the failed tries left no part of it behind.
  EXPECT_EQ(device.received, "line one\r\nline two\r\n");
  EXPECT_TRUE(f.h.terminal.script.empty());
}

TEST(Abandon, ClosesEveryFileAndThePrinter) {
  for (int errnoValue : {EACCES, EROFS, ENOSPC, EIO}) {
    Fixture f;
    testing_support::CapturePrinter device;
    // The fault does not wear off, so only Escape ends the action.
    f.fs.fail("pwrite", {errnoValue, 0, -1, ""});
    f.h.keys("<Esc>");
    // Without the flag the test would also pass if the write returned normally.
    bool abandoned = false;
    try {
      platform::Printer printer(f.plat.files, device);
      platform::RandomFile form(f.plat.files, "D:\\Korva02.FRM", 1);
      platform::RandomFile data(f.plat.files, "D:\\data.dat", 4);
      // The printer counts as an open file beside the two record files.
      EXPECT_EQ(f.plat.files.openCount(), 3u);
      data.writeRecord(1, "AAAA");
    } catch (const platform::AbandonAction&) {
      abandoned = true;
    }
    EXPECT_TRUE(abandoned) << errnoValue;
    EXPECT_EQ(f.plat.files.openCount(), 0u);
    EXPECT_FALSE(device.isOpen);
    // Exactly one close: unwinding destroys the printer object as well, and that must not close
    // the device a second time.
    EXPECT_EQ(device.closes, 1);
  }
}

TEST(Abandon, UnavailablePrinterNeverRetries) {
  Fixture f;
  testing_support::CapturePrinter device;
  // The second entry would let another try succeed, so zero opens shows that there was none,
  // although x is not Escape.
  device.openFaults = {68, 0};
  f.h.keys("x");
  EXPECT_THROW(platform::Printer(f.plat.files, device), platform::AbandonAction);
  EXPECT_EQ(device.opens, 0);
}

// The handler remembers the first timeout between calls, so the steps of a case share one fixture
// and their order matters. Up to and including 300 seconds it retries silently; beyond that it
// shows the message and abandons, even on x.
TEST(DeviceTimeout, WindowOfThreeHundredSeconds) {
  struct Step {
    platform::DateTime date;
    double seconds;
    bool message;  // false: silent retry
  };
  // In the first case the window counts from 1000, not 1000.5: 1300 is exactly 300 seconds on and
  // silent, while 1300.01 is past it. Across midnight, 200 seconds into the new day is 86600 -
  // 86350 = 250 and silent, while 250.5 gives 300.5 and the message. A start at second 0 must not
  // pass for no start.
  struct Case {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"inside and after the window",
       {{{2026, 12, 21}, 1000.5, false},
        {{2026, 12, 21}, 1150, false},
        {{2026, 12, 21}, 1300, false},
        {{2026, 12, 21}, 1300.01, true}}},
      {"never reset: an hour later the message comes at once",
       {{{2026, 12, 21}, 1000, false}, {{2026, 12, 21}, 4600, true}, {{2026, 12, 21}, 4601, true}}},
      {"across midnight and a year end",
       {{{2026, 12, 31}, 86350.2, false}, {{2027, 1, 1}, 200, false}, {{2027, 1, 1}, 250.5, true}}},
      {"a first timeout in the first second of the day still counts",
       {{{2026, 12, 21}, 0.4, false}, {{2026, 12, 21}, 300.5, true}}},
      {"days later", {{{2026, 12, 21}, 1000, false}, {{2026, 12, 23}, 1000, true}}},
      {"a clock set back starts the window again",
       {{{2026, 12, 21}, 5000, false},
        {{2026, 12, 21}, 4000, false},
        {{2026, 12, 21}, 4300, false},
        {{2026, 12, 21}, 4300.5, true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new handler for each case, as the window of the case before would still be running.
    Fixture f;
    f.pattern();
    auto before = f.h.con.frame();
    for (const auto& s : c.steps) {
      f.clock.date = s.date;
      f.clock.seconds = s.seconds;
      int framesBefore = f.h.terminal.frames;
      // Silent steps get no key, so a message shown by mistake would throw for want of one.
      if (s.message) f.h.keys("x");
      EXPECT_EQ(f.handler.HandleRuntimeError(24, 0),
                s.message ? Recovery::Abandon : Recovery::Retry)
          << s.seconds;
      EXPECT_TRUE(f.h.terminal.script.empty());
      EXPECT_TRUE(f.h.con.frame().cells == before.cells);
      if (s.message) {
        // The console already has its old cells back, but the terminal's last frame still shows
        // the box, whose first line is on row 11.
        EXPECT_NE(frameRow(f.h.terminal.last, 11).find("Printer Timeout"), std::string::npos);
      } else {
        // A silent retry shows the interrupted screen as it stands, and nothing over it.
        EXPECT_EQ(f.h.terminal.frames, framesBefore + 1);
        EXPECT_TRUE(f.h.terminal.last.cells == before.cells);
      }
    }
  }
}

TEST(DeviceTimeout, PrinterOffRetriesTheLineSilentlyThenAbandons) {
  Fixture f;
  // Only the handler below reads this clock; the platform keeps the fixture's.
  TickingClock clock;
  // The first reading starts the window. The 43rd comes 42 × 7 = 294 seconds later and the 44th
  // 301 seconds later, which is over 300.
  clock.step = 7;  // 43 silent retries fit in the window, the 44th reading is past it
  errors::RuntimeErrorHandler handler{
      f.h.con, f.colors, {f.edition.popup, f.edition.programName}, clock, f.plat.files};
  // Takes the place of the handler that the fixture installed.
  f.plat.trap.install(&handler);
  testing_support::CapturePrinter device;
  // Far more faults than the window can use up, so the printer never recovers during the test.
  device.writeFaults.assign(1000, 24);
  f.h.keys("x");
  // The pattern stands for the printing notice, drawn but not yet sent to the terminal.
  f.pattern();
  std::vector<double> pauses;
  bool shownWhileWaiting = true;
  // Runs in the middle of the handler's pause, the one moment when the terminal can be compared
  // with what the console holds.
  clock.onSleep = [&](double seconds) {
    pauses.push_back(seconds);
    shownWhileWaiting = shownWhileWaiting && f.h.terminal.last.cells == f.h.con.frame().cells;
  };
  try {
    platform::Printer printer(f.plat.files, device);
    printer.send("line\r\n");
    ADD_FAILURE() << "the printout went on";
  } catch (const platform::AbandonAction&) {
  }
  // What is missing from the list is the number of tries: the first send and 43 retries.
  EXPECT_EQ(1000 - device.writeFaults.size(), 44u);
  EXPECT_TRUE(device.received.empty());
  EXPECT_FALSE(device.isOpen);
  EXPECT_TRUE(f.h.terminal.script.empty());
  // Each silent retry waits, 50 ms doubling up to a second, with the notice on the screen.
  ASSERT_EQ(pauses.size(), 43u);
  // The next doubling would give 1.6, so from the sixth pause on the limit of one second holds.
  const double growing[] = {0.05, 0.1, 0.2, 0.4, 0.8};
  for (size_t i = 0; i < pauses.size(); ++i)
    EXPECT_DOUBLE_EQ(pauses[i], i < std::size(growing) ? growing[i] : 1.0) << i;
  EXPECT_TRUE(shownWhileWaiting);
}

// The same failure has two numbers: EBUSY is 70 for a file but 24 for the printer, and ETIMEDOUT
// is 57 against 24. Only 24 opens the silent window.
TEST(DiskFailures, BusyOrTimedOutFilesAskTheirQuestionAtOnce) {
  // A file operation never has the printer's silent window: before, a busy rename was retried
  // without a word and then reported as a printer timeout.
  struct Case {
    const char* call;
    int errnoValue;
    const char* title;
  } cases[] = {{"rename", EBUSY, "Disk Full or Non-Sharable Drive"},
               {"pwrite", EBUSY, "Disk Full or Non-Sharable Drive"},
               {"rename", ETIMEDOUT, "Device Fault or Device I/O Error"},
               {"pwrite", ETIMEDOUT, "Device Fault or Device I/O Error"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.call) + " " + std::to_string(c.errnoValue));
    Fixture f;
    // The rename needs a source file that exists, so that the planted fault is the only reason to
    // fail.
    std::ofstream(f.dir.file("data.tmp")) << "x";
    f.fs.fail(c.call, {c.errnoValue, 0, 3, ""});
    f.h.keys("<Esc>");
    if (std::string(c.call) == "rename") {
      EXPECT_THROW(f.plat.files.rename("D:\\data.tmp", "D:\\data.dat"), platform::AbandonAction);
    } else {
      platform::RandomFile file(f.plat.files, "D:\\data.tmp", 4);
      EXPECT_THROW(file.writeRecord(1, "AAAA"), platform::AbandonAction);
    }
    // One call and no sleep show that the question came at the first failure, with no silent retry
    // before it.
    EXPECT_EQ(f.fs.calls(c.call), 1);
    EXPECT_NE(frameRow(f.h.terminal.last, 11).find(c.title), std::string::npos);
    EXPECT_EQ(f.clock.slept, 0);
  }
}

TEST(OtherErrors, GoToTheAnalysisScreenWithTheReport) {
  for (const HandlerEdition* e : {&kEdition20, &kEdition10}) {
    Fixture f(*e);
    // Enter leads to the second screen, which stops for want of a choice and so stays on the
    // console.
    f.h.keys("<Enter>");
    EXPECT_THROW(f.handler.HandleRuntimeError(53, 123), testing_support::ScriptExhausted);
    EXPECT_EQ(textAt(f.h.con, 4, 1, 24), "Module one: │Korva.exe│ ");
    EXPECT_EQ(textAt(f.h.con, 5, 1, 27), "Module two: │" + std::string(e->programName) + "│ ");
    EXPECT_EQ(textAt(f.h.con, 6, 1, 20), "Error number: │ 53│ ");
    EXPECT_EQ(textAt(f.h.con, 7, 1, 19), "Error line: │ 123│ ");
  }
}

// An error found in files (a form pair of two builds) is reported with the lines that name
// them, and choice 1 abandons with every file closed.
TEST(OtherErrors, AnErrorFoundInFilesNamesThemAndAbandons) {
  Fixture f;
  f.h.keys("<Enter>1");
  // Still in scope at the end, so the final count of 0 shows that the trap closed it.
  platform::RandomFile form(f.plat.files, "D:\\Korva02.VAR", 9);
  EXPECT_THROW(f.plat.trap.raise(platform::err::DataBaseNeedsRepair,
                                 {"Korva02.FRM and Korva02.VAR", "were not built together:"}),
               platform::AbandonAction);
  // Read from the terminal's last frame, because choice 1 has blanked the console by now.
  EXPECT_TRUE(frameRow(f.h.terminal.last, 6).starts_with("Error number: │ 88│ "));
  EXPECT_NE(frameRow(f.h.terminal.last, 21).find("│Korva02.FRM and Korva02.VAR"),
            std::string::npos);
  EXPECT_NE(frameRow(f.h.terminal.last, 22).find("│were not built together:"), std::string::npos);
  EXPECT_EQ(f.plat.files.openCount(), 0u);
}

TEST(OtherErrors, ChoiceOneAbandonsAndChoiceTwoEnds) {
  struct Case {
    const char* keys;
    bool ends;
  } cases[] = {{"<Enter>1", false}, {"<Enter>2", true}};
  for (const auto& c : cases) {
    Fixture f;
    f.h.keys(c.keys);
    bool ended = false, abandoned = false;
    try {
      platform::RandomFile form(f.plat.files, "D:\\Korva02.VAR", 9);
      // Set after the first file is open and tied to the other name, so only the second open fails
      // and reaches the trap.
      f.fs.fail("open", {ENOENT, 0, 1, "Korva02.FRM"});
      platform::RandomFile missing(f.plat.files, "D:\\Korva02.FRM", 1);
    } catch (const platform::EndProgram&) {
      // Two separate flags, so that the wrong kind of exception fails the test as surely as none
      // at all.
      ended = true;
    } catch (const platform::AbandonAction&) {
      abandoned = true;
    }
    EXPECT_EQ(ended, c.ends) << c.keys;
    EXPECT_EQ(abandoned, !c.ends) << c.keys;
    EXPECT_EQ(f.plat.files.openCount(), 0u);
    EXPECT_TRUE(f.h.terminal.script.empty());
  }
}

TEST(Interrupted, CallsAreRepeatedWithoutTheTrap) {
  Fixture f;
  // No key is scripted and no frame may be sent, so the repeats have to happen below the handler.
  f.fs.fail("open", {EINTR, 0, 2, ""});
  platform::RandomFile file(f.plat.files, "D:\\data.dat", 4);
  file.writeRecord(1, "AAAA");
  EXPECT_EQ(f.read("data.dat"), "AAAA");
  EXPECT_EQ(f.h.terminal.frames, 0);
}

// These numbers are for file operations; the printer has its own mapping, tested below, where
// EBUSY, ETIMEDOUT and EAGAIN differ.
TEST(ErrorNumbers, MoreOperatingSystemFailures) {
  struct Case {
    int e;
    int want;
  } cases[] = {{EAGAIN, 70},       {EDEADLK, 70},
               {ENOLCK, 70},       {ETXTBSY, 70},
               {EILSEQ, 64},       {ENAMETOOLONG, 64},
               {ESPIPE, 54},       {EBADF, 52},
               {ENOTCONN, 68},     {ECONNREFUSED, 68},
               {EHOSTUNREACH, 68}, {ENODEV, 68},
               {ETIMEDOUT, 57},    {EBUSY, 70},
               {EPIPE, 25},        {ENOMEDIUM, 71},
               {EMEDIUMTYPE, 72},  {ENOTSUP, 73},
               {EXDEV, 74},        {EISDIR, 75},
               {EMFILE, 67},       {EINTR, platform::err::Interrupted}};
  for (auto c : cases) EXPECT_EQ(platform::errorNumberFor(c.e), c.want) << c.e;
}

// A printer that is busy, timed out or would block gives 24, the number with the silent window.
// One that is not found or not permitted gives 68, which never retries.
TEST(ErrorNumbers, PrinterDeviceFailures) {
  struct Case {
    int e;
    int want;
  } cases[] = {{EBUSY, 24},  {ETIMEDOUT, 24}, {EAGAIN, 24}, {ENOSPC, 27},
               {EIO, 25},    {EPIPE, 25},     {ENOENT, 68}, {ENXIO, 68},
               {EACCES, 68}, {EPERM, 68},     {ENOMEM, 7},  {EINTR, platform::err::Interrupted}};
  for (auto c : cases) EXPECT_EQ(platform::printerErrorNumberFor(c.e), c.want) << c.e;
}

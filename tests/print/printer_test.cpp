// Printer destinations: a file appended per printout, devices and FIFOs that time out, fail or
// are missing, a queue command fed through a pipe, and the trapped open printer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <thread>

#include "platform/platform.h"
#include "support/capture_printer.h"
#include "support/fixed_clock.h"
#include "support/test_support.h"

using namespace platform;
using testing_support::TempDir;

namespace {

// The short timeout keeps the tests of a stalled reader quick. A test that needs another limit
// sets it on its own destination.
PrinterDestination pathDestination(const std::string& path) {
  PrinterDestination d;
  d.path = path;
  d.timeoutSeconds = 0.2;
  return d;
}

// Opens the destination and sends the bytes; the first error number met, or 0.
int printTo(PrinterDevice& device, const std::string& bytes) {
  // After a failed open there is no port to write to or close, so the error is returned at once.
  // The result of close is dropped here; a test that cares about the exit status of a queue
  // command has to call close itself.
  std::unique_ptr<PrinterPort> port;
  if (int e = device.open(port)) return e;
  int e = port->write(bytes);
  port->close();
  return e;
}

// A named pipe whose reading end the test holds but does not read. The destructor closes that end
// before the members go, and -1 means there is nothing to close. A test that closes the reader
// itself must set it to -1, or the destructor would close the same number twice. dir must stay
// declared before path, which is built from it.
struct Fifo {
  TempDir dir;
  std::string path = dir.file("lp");
  int reader = -1;
  Fifo() {
    ::mkfifo(path.c_str(), 0600);
    // Without O_NONBLOCK this open would wait for a writer, and none exists yet.
    reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  }
  ~Fifo() {
    if (reader >= 0) ::close(reader);
  }
};

}  // namespace

TEST(PrinterDestinations, FileIsAppendedPerPrintout) {
  TempDir dir;
  auto device = makePrinterDevice(pathDestination(dir.file("out.prn")));
  EXPECT_EQ(printTo(*device, "first\r\n"), 0);
  EXPECT_EQ(printTo(*device, "second\f"), 0);
  EXPECT_EQ(testing_support::readFile(dir.file("out.prn")), "first\r\nsecond\f");
}

TEST(PrinterDestinations, FileInAMissingFolderIsAPathError) {
  TempDir dir;
  auto device = makePrinterDevice(pathDestination(dir.file("no/such/out.prn")));
  EXPECT_EQ(printTo(*device, "x"), err::PathNotFound);
}

TEST(PrinterDestinations, FifoWhoseReaderStopsReadingTimesOut) {
  Fifo fifo;
  auto device = makePrinterDevice(pathDestination(fifo.path));
  std::unique_ptr<PrinterPort> port;
  ASSERT_EQ(device->open(port), 0);
  // The reader is open but takes nothing, so the pipe fills up. The 1048576 bytes are more than a
  // pipe holds by default (65536 on Linux), so the write has to wait and run into the 0.2 seconds.
  EXPECT_EQ(port->write(std::string(1 << 20, 'x')), err::DeviceTimeout);
}

TEST(PrinterDestinations, FifoWhoseReaderGoesAwayIsAFault) {
  Fifo fifo;
  auto device = makePrinterDevice(pathDestination(fifo.path));
  std::unique_ptr<PrinterPort> port;
  ASSERT_EQ(device->open(port), 0);
  // This write fits in the pipe while the reader is still open, so the error below can only come
  // from closing the reader.
  ASSERT_EQ(port->write("line\r\n"), 0);
  ::close(fifo.reader);
  fifo.reader = -1;
  EXPECT_EQ(port->write("line\r\n"), err::DeviceFault);
}

TEST(PrinterDestinations, FifoWithoutReaderIsUnavailable) {
  Fifo fifo;
  ::close(fifo.reader);
  fifo.reader = -1;
  auto device = makePrinterDevice(pathDestination(fifo.path));
  // A blocking open for writing would wait here until a reader came; the printer must report an
  // error instead.
  EXPECT_EQ(printTo(*device, "x"), err::DeviceUnavailable);
}

TEST(PrinterDestinations, FullDeviceIsOutOfPaper) {
  // On Linux each write to /dev/full fails with "no space left", which the printer reports as out
  // of paper. Other systems may lack the device, so the test is skipped there.
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  auto device = makePrinterDevice(pathDestination("/dev/full"));
  EXPECT_EQ(printTo(*device, "x"), err::OutOfPaper);
}

TEST(PrinterDestinations, MissingDeviceIsUnavailable) {
  auto device = makePrinterDevice(pathDestination("/dev/korva-no-such-printer"));
  EXPECT_EQ(printTo(*device, "x"), err::DeviceUnavailable);
}

TEST(PrinterDestinations, QueueCommandReceivesThePrintoutWithoutAShell) {
  TempDir dir;
  PrinterDestination d;
  // A shell would expand the variable and the glob; run directly they are plain words.
  ASSERT_TRUE(parsePrinterSetting("|tee '" + dir.file("q $HOME *.prn") + "'", d));
  auto device = makePrinterDevice(d);
  EXPECT_EQ(printTo(*device, "queued\r\n\f"), 0);
  // The file is read straight after printTo, so this relies on close having waited for tee to
  // finish.
  EXPECT_EQ(testing_support::readFile(dir.file("q $HOME *.prn")), "queued\r\n\f");
}

TEST(PrinterDestinations, MissingQueueCommandIsUnavailable) {
  PrinterDestination d;
  ASSERT_TRUE(parsePrinterSetting("|korva-no-such-command -o raw", d));
  EXPECT_EQ(printTo(*makePrinterDevice(d), "x"), err::DeviceUnavailable);
}

TEST(PrinterDestinations, QueueCommandThatEndsEarlyIsAFault) {
  PrinterDestination d;
  ASSERT_TRUE(parsePrinterSetting("|true", d));
  d.timeoutSeconds = 1;
  auto device = makePrinterDevice(d);
  std::unique_ptr<PrinterPort> port;
  ASSERT_EQ(device->open(port), 0);
  int e = 0;
  // The command may not have ended yet when the first bytes go into the pipe.
  for (int i = 0; i < 200 && e == 0; ++i) {
    e = port->write(std::string(4096, 'x'));
    ::usleep(5000);
  }
  EXPECT_EQ(e, err::DeviceFault);
}

TEST(PrinterDestinations, TextDestinationsGetUtf8TextAndOthersTheBytesAsTheyAre) {
  // Printer codes (code 0, Esc, tab, Ctrl+B), letters and line drawing of code page 437, and
  // the line ends and page break a text queue needs.
  using namespace std::string_literals;
  // The s suffix keeps the NULs. In the text form Esc is dropped but the E after it stays, because
  // it is an ordinary letter. Tab and Ctrl+B go too, while 7F and FF are drawn characters of the
  // code page and become U+2302 and U+00A0.
  const std::string printout = "\x1b\x45\0\0Name \x80\x81\xc9\xcd\xbb\t\x02\x7f\xff\r\n\f"s;
  const std::string text = "\x45Name \u00c7\u00fc\u2554\u2550\u2557\u2302\u00a0\r\n\f";
  struct Case {
    std::string setting;  // @ stands for the output file
    std::string want;
  } cases[] = {
      {"text:@", text},
      {"text:|tee @", text},
      {"@", printout},
      {"|tee @", printout},
  };
  for (const auto& c : cases) {
    // A path destination appends, so each case gets a folder of its own.
    TempDir dir;
    std::string setting = c.setting;
    setting.replace(setting.find('@'), 1, dir.file("out"));
    PrinterDestination d;
    ASSERT_TRUE(parsePrinterSetting(setting, d)) << setting;
    EXPECT_EQ(printTo(*makePrinterDevice(d), printout), 0) << setting;
    EXPECT_EQ(testing_support::readFile(dir.file("out")), c.want) << setting;
  }
}

TEST(PrinterDestinations, QueueCommandThatFailsIsAFaultAtTheEnd) {
  struct Case {
    const char* command;
    int want;
  } cases[] = {
      {"|sh -c 'cat >/dev/null'", 0},
      {"|sh -c 'cat >/dev/null; exit 3'", err::DeviceFault},
      {"|sh -c 'cat >/dev/null; kill -9 $$'", err::DeviceFault},
  };
  for (const auto& c : cases) {
    PrinterDestination d;
    ASSERT_TRUE(parsePrinterSetting(c.command, d));
    auto device = makePrinterDevice(d);
    std::unique_ptr<PrinterPort> port;
    ASSERT_EQ(device->open(port), 0);
    // In each case cat reads to the end of its input, so the shell goes on to its exit only after
    // close ends the pipe. The write therefore succeeds even for a command that will fail, and
    // only close can tell.
    ASSERT_EQ(port->write("page\r\n\f"), 0);
    EXPECT_EQ(port->close(), c.want) << c.command;
  }
}

TEST(PrinterDestinations, QueueCommandStillRunningAtTheEndIsCollectedLater) {
  // A child that has ended and waits to be collected, looked at without collecting it.
  const auto endedChild = [] {
    // With WNOHANG, waitid also returns 0 when no child has ended, so the zeroed si_pid tells the
    // two apart. WNOWAIT leaves the child to be collected by the printer code under test.
    siginfo_t info{};
    return ::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0;
  };
  PrinterDestination slow;
  ASSERT_TRUE(parsePrinterSetting("|sh -c 'cat >/dev/null; sleep 1'", slow));
  // The command sleeps for a second, so close gives up after 0.05 seconds and leaves it running.
  slow.timeoutSeconds = 0.05;
  EXPECT_EQ(printTo(*makePrinterDevice(slow), "x"), 0);
  ASSERT_FALSE(endedChild()) << "the command is still running";
  // Waits up to 1000 times 10 ms, about ten seconds, for the sleeping command to end.
  for (int i = 0; i < 1000 && !endedChild(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(endedChild());
  // The next printout collects it.
  PrinterDestination next;
  ASSERT_TRUE(parsePrinterSetting("|true", next));
  std::unique_ptr<PrinterPort> port;
  ASSERT_EQ(makePrinterDevice(next)->open(port), 0);
  port->close();
  int status = 0;
  // waitpid gives 0 for a child still running and a process number for one just collected; -1 with
  // ECHILD means there are none. Clearing errno first makes sure the value comes from this call.
  errno = 0;
  EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1) << "no child is left, finished or not";
  EXPECT_EQ(errno, ECHILD);
}

// Only a command is split into words; a path keeps its blanks. Quoted and bare parts that touch
// form one word, so a"b c"d gives "ab cd", and '' gives an empty word. An open quote, a backslash
// at the end and an empty command are refused. The "text:" prefix counts only in lower case.
TEST(PrinterSetting, Parsing) {
  struct Case {
    std::string setting;
    bool ok;
    PrinterDestination::Kind kind;
    std::string path;
    std::vector<std::string> command;
  } cases[] = {
      {"", true, PrinterDestination::Kind::Path, "LPT1.prn", {}},
      {"/dev/usb/lp0", true, PrinterDestination::Kind::Path, "/dev/usb/lp0", {}},
      {"out file.txt", true, PrinterDestination::Kind::Path, "out file.txt", {}},
      {"|lp -o raw", true, PrinterDestination::Kind::Command, "", {"lp", "-o", "raw"}},
      {"|lp  -d 'Office Laser' -o\\ raw",
       true,
       PrinterDestination::Kind::Command,
       "",
       {"lp", "-d", "Office Laser", "-o raw"}},
      {"|lpr \"-P\" a\"b c\"d ''",
       true,
       PrinterDestination::Kind::Command,
       "",
       {"lpr", "-P", "ab cd", ""}},
      {"|lp 'open", false, {}, "", {}},
      {"|", false, {}, "", {}},
      {"|lp \\", false, {}, "", {}},
      {"text:|lp -o raw", true, PrinterDestination::Kind::Command, "", {"lp", "-o", "raw"}},
      {"text:out.txt", true, PrinterDestination::Kind::Path, "out.txt", {}},
      {"text:", false, {}, "", {}},
      {"text:|", false, {}, "", {}},
      {"Text:out.txt", true, PrinterDestination::Kind::Path, "Text:out.txt", {}},
  };
  for (const auto& c : cases) {
    PrinterDestination d;
    ASSERT_EQ(parsePrinterSetting(c.setting, d), c.ok) << c.setting;
    if (!c.ok) continue;
    EXPECT_EQ(d.kind, c.kind) << c.setting;
    EXPECT_EQ(d.text, c.setting.starts_with("text:")) << c.setting;
    if (c.kind == PrinterDestination::Kind::Path) {
      EXPECT_EQ(d.path, c.path) << c.setting;
    }
    // Compared for paths as well, where the command has to be empty.
    EXPECT_EQ(d.command, c.command) << c.setting;
  }
}

TEST(Printer, OpenAndSendRunUnderTheTrapAndCloseAllClosesIt) {
  // One Retry answers the open error and the other the write error. After both, the line must have
  // arrived exactly once.
  testing_support::ScriptedTrap trap{{Recovery::Retry, Recovery::Retry}};
  testing_support::FixedClock clock;
  Platform plat{realFileSystem(), clock};
  plat.trap.install(&trap);
  testing_support::CapturePrinter cap;
  cap.openFaults = {24};
  cap.writeFaults = {25};
  Printer printer(plat.files, cap);
  printer.send("line\r\n");
  EXPECT_EQ(cap.received, "line\r\n");
  EXPECT_EQ(trap.seen, (std::vector<int>{24, 25}));
  EXPECT_EQ(plat.files.openCount(), 1u);
  plat.files.closeAll();
  EXPECT_FALSE(cap.isOpen);
  EXPECT_EQ(plat.files.openCount(), 0u);
}

TEST(Printer, FinishHandsAFailedQueueCommandToTheTrapOnce) {
  testing_support::ScriptedTrap trap{{}, Recovery::Retry};
  testing_support::FixedClock clock;
  Platform plat{realFileSystem(), clock};
  plat.trap.install(&trap);
  PrinterDestination d;
  ASSERT_TRUE(parsePrinterSetting("|sh -c 'cat >/dev/null; exit 1'", d));
  auto device = makePrinterDevice(d);
  Printer printer(plat.files, *device);
  printer.send("line\r\n");
  printer.finish();
  // The trap answers Retry, so a finish that tried the close again and failed again would show up
  // as a second entry.
  EXPECT_EQ(trap.seen, std::vector<int>{err::DeviceFault});
  EXPECT_EQ(plat.files.openCount(), 0u);
}

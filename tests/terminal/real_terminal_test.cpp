// The real terminal backend on a pseudo-terminal: the byte sequences of common terminals decoded
// through the terminal library, what a frame sends, and the terminal put back on every way out.
#include "terminal/real_terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

#include "platform/errors.h"
#include "platform/keys.h"
#include "terminal/pty_fixture.h"
#include "terminal/terminal_emulator.h"

namespace {

using terminal::ColorMode;
using terminal::RealTerminal;
using terminal::RealTerminalOptions;
using testing_support::Pty;

// Runs RealTerminal on the slave side of a Pty and checks it from the other side: by the keys it
// decodes from typed bytes, the bytes it sends for a frame, and the terminal modes before and
// after. on() passes the slave for both descriptors and leaves signal handling off unless a test
// asks for it. Tests that need a signal to end a process fork, and build the RealTerminal in the
// child. Their Pty starts collecting in the parent after the fork, and the parent then judges the
// exit status, output and modes.
RealTerminalOptions on(const Pty& pty, const char* type, bool signals = false) {
  return {pty.slave(), pty.slave(), type, signals};
}

// The keys decoded from the bytes, read up to a "." typed after them (not a letter: Esc and a
// letter at once are one Alt key).
std::string keysFrom(RealTerminal& t, Pty& pty, const std::string& bytes) {
  // The end mark goes out in the same write, so a lone Esc has a byte right behind it and must
  // still come back as <Esc>. The tested bytes must hold no full stop themselves, or the rest
  // would leak into the next call.
  pty.type(bytes + ".");
  std::string names;
  for (;;) {
    // Blocks until a key comes. Bytes that give no key, such as the euro sign's, are passed over
    // here, and the full stop still ends the loop with an empty string.
    std::string k = *t.readKey(true);
    if (k == ".") return names;
    names += keys::name(k);
  }
}

// keys is the joined names of everything the bytes decode to: two Esc bytes expect <Esc><Esc>, and
// an empty string means that no key may come out.
struct Sequence {
  const char* bytes;
  const char* keys;
};

void expectKeys(const char* type, std::initializer_list<Sequence> sequences) {
  Pty pty(25, 80);
  RealTerminal t(on(pty, type));
  // One terminal serves the whole list, so a sequence that is not used up entirely also spoils the
  // comparison after it.
  for (const Sequence& s : sequences) EXPECT_EQ(keysFrom(t, pty, s.bytes), s.keys) << type;
}

// Keys every terminal sends alike.
const std::initializer_list<Sequence> kCommon = {
    {"\r", "<Enter>"},
    {"\n", "<Enter>"},
    {"\x7f", "<BS>"},
    {"\b", "<BS>"},
    {"\t", "<Tab>"},
    {"\x19", "<C-y>"},
    {"\x1bh", "<A-h>"},
    {"\x1bH", "<A-h>"},
    {"\033a", "<A-a>"},
    {"\x1bX", "<A-x>"},
    {"\0331", "<A-1>"},
    {"\x1b", "<Esc>"},
    {"\x1b\x1b", "<Esc><Esc>"},
    {"c", "c"},
    {"\xc3\xa9", "é"},
    {"\xce\xa3", "Σ"},
    {"\xe2\x82\xac", ""},  // no euro sign in the code page
};

TEST(RealTerminalKeys, Xterm) {
  expectKeys("xterm-256color", kCommon);
  // Arrows, Home, End, F1 and F4 appear in two forms, after Esc O and after Esc [, and both must
  // decode. The arrow with a modifier, Esc [1;5A, has no key here and must vanish whole instead of
  // leaving its tail as typed characters.
  expectKeys(
      "xterm-256color",
      {{"\x1bOA", "<Up>"},   {"\x1bOB", "<Down>"}, {"\x1bOC", "<Right>"}, {"\x1bOD", "<Left>"},
       {"\x1b[A", "<Up>"},   {"\x1b[D", "<Left>"}, {"\x1bOH", "<Home>"},  {"\x1bOF", "<End>"},
       {"\x1b[H", "<Home>"}, {"\x1b[F", "<End>"},  {"\x1b[5~", "<PgUp>"}, {"\x1b[6~", "<PgDn>"},
       {"\x1b[2~", "<Ins>"}, {"\x1b[3~", "<Del>"}, {"\x1bOP", "<F1>"},    {"\x1bOQ", "<F2>"},
       {"\x1bOR", "<F3>"},   {"\x1bOS", "<F4>"},   {"\x1b[11~", "<F1>"},  {"\x1b[14~", "<F4>"},
       {"\x1b[1;5A", ""},    {"\x1bOM", "<Enter>"}});
}

TEST(RealTerminalKeys, Tmux) {
  expectKeys("tmux-256color", kCommon);
  // Home and End are Esc [1~ and Esc [4~ for this type, where the xterm list has Esc O H and Esc O
  // F.
  expectKeys("tmux-256color", {{"\x1bOA", "<Up>"},
                               {"\x1bOB", "<Down>"},
                               {"\x1bOC", "<Right>"},
                               {"\x1bOD", "<Left>"},
                               {"\x1b[1~", "<Home>"},
                               {"\x1b[4~", "<End>"},
                               {"\x1b[5~", "<PgUp>"},
                               {"\x1b[6~", "<PgDn>"},
                               {"\x1b[2~", "<Ins>"},
                               {"\x1b[3~", "<Del>"},
                               {"\x1bOP", "<F1>"},
                               {"\x1bOS", "<F4>"}});
}

TEST(RealTerminalKeys, LinuxConsole) {
  expectKeys("linux", kCommon);
  // F1 is Esc [[A here, one bracket more than Up, which is Esc [A, so the decoder must not settle
  // on a key at the first bracket.
  expectKeys("linux", {{"\x1b[A", "<Up>"},
                       {"\x1b[B", "<Down>"},
                       {"\x1b[C", "<Right>"},
                       {"\x1b[D", "<Left>"},
                       {"\x1b[1~", "<Home>"},
                       {"\x1b[4~", "<End>"},
                       {"\x1b[5~", "<PgUp>"},
                       {"\x1b[6~", "<PgDn>"},
                       {"\x1b[2~", "<Ins>"},
                       {"\x1b[3~", "<Del>"},
                       {"\x1b[[A", "<F1>"},
                       {"\x1b[[B", "<F2>"},
                       {"\x1b[[C", "<F3>"},
                       {"\x1b[[D", "<F4>"}});
}

TEST(RealTerminalKeys, PollReturnsAtOnceWithoutInput) {
  Pty pty(25, 80);
  RealTerminal t(on(pty, "xterm-256color"));
  EXPECT_FALSE(t.readKey(false));
  pty.type("\x1bOB");
  // Called for its delay: output() sleeps at least twice 50 ms, time enough for the typed bytes to
  // become readable before a read that does not wait.
  pty.output();
  EXPECT_EQ(t.readKey(false), keys::KeyDown);
  // The three bytes of the Down key were taken as one key, so nothing is left over.
  EXPECT_FALSE(t.readKey(false));
}

TEST(RealTerminalKeys, ACharacterTheCodePageLacksBeepsAndIsDropped) {
  Pty pty(25, 80);
  RealTerminal t(on(pty, "xterm-256color"));
  // Drops the start-up bytes, so that the count below covers what the keys cause.
  pty.output();
  EXPECT_EQ(keysFrom(t, pty, "\xe2\x82\xac\xc5\x91"), "");  // € and ő
  const std::string out = pty.output();
  // The two characters are three and two bytes long. Two beeps mean one for each character, where
  // one for each byte would give five.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\a'), 2) << out;
}

// Light grey on black blanks, the ground on which the tests change single cells.
platform::Frame blankFrame() {
  platform::Frame f;
  for (auto& c : f.cells) c = {' ', 0x07};
  return f;
}

// A terminal left in non-blocking mode by whatever ran before, and slow to read (it reads
// nothing while a few hundred kilobytes of frames go out): every frame reaches it whole, so the
// screen it ends with is the last frame, cell for cell.
TEST(RealTerminalScreen, FramesReachASlowTerminalInNonBlockingModeWhole) {
  // Nothing reads the master until start(), so the terminal's buffer fills up and writes to the
  // non-blocking slave are cut short or refused.
  Pty pty(25, 80, false);
  fcntl(pty.slave(), F_SETFL, fcntl(pty.slave(), F_GETFL) | O_NONBLOCK);
  RealTerminal t(on(pty, "xterm-256color"));
  // Has to be running before the first frame is sent: present() may wait for room in the terminal,
  // and this thread is what makes room.
  std::thread reader([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    pty.start();
  });
  platform::Frame f = blankFrame();
  // Cell 1,1 is 'A' + 2 = 'C' in 0x12 for n = 0 and 'D' in 0x23 for n = 1. The background stays
  // within 0 to 6, so the top bit of the attribute, which means blinking, stays clear.
  for (int n = 0; n < 20; ++n) {
    // Every cell changes, in a colour unlike its neighbour's.
    for (int row = 1; row <= platform::kRows; ++row)
      for (int col = 1; col <= platform::kCols; ++col)
        f.at(row, col) = {static_cast<unsigned char>('A' + (row + col + n) % 26),
                          static_cast<unsigned char>(0x10 * ((col + n) % 7) + 1 + (row + n) % 14)};
    t.present(f);
  }
  reader.join();
  testing_support::TerminalEmulator screen(25, 80);
  screen.feed(pty.output());
  // Gathers the wrong positions into one string, so a broken screen gives one readable failure
  // instead of one for each cell.
  std::string wrong;
  for (int row = 1; row <= platform::kRows; ++row)
    for (int col = 1; col <= platform::kCols; ++col)
      if (screen.at(row, col).ch != f.at(row, col).ch)
        wrong += " " + std::to_string(row) + "," + std::to_string(col);
  EXPECT_EQ(wrong, "");
}

TEST(RealTerminalScreen, SendsOnlyWhatChanged) {
  Pty pty(25, 80);
  RealTerminal t(on(pty, "xterm-256color"));
  platform::Frame f = blankFrame();
  for (int col = 1; col <= 80; ++col)
    f.at(12, col) = {static_cast<unsigned char>('A' + col % 26), 0x1F};
  t.present(f);
  const std::string first = pty.output();
  // Column 26 holds 'A' + 0, so columns 26 to 32 spell ABCDEFG, which marks row 12 in the output.
  EXPECT_NE(first.find("ABCDEFG"), std::string::npos);
  t.present(f);
  EXPECT_EQ(pty.output(), "");
  f.at(3, 40) = {0xEA, 0x07};  // Ω
  t.present(f);
  const std::string change = pty.output();
  EXPECT_NE(change.find("Ω"), std::string::npos);
  EXPECT_EQ(change.find("ABCDEFG"), std::string::npos);
  // 64 bytes have room for a cursor move, colours and the two-byte glyph, but not for a row of 80
  // characters.
  EXPECT_LT(change.size(), 64u) << change;
}

// The low four bits of an attribute are the foreground and the next three the background, with
// blue as 1 and red as 4, while the terminal has them the other way round. So 0x14 is foreground
// 4, sent as 31, on background 1, sent as 44.
TEST(RealTerminalScreen, ColoursFollowThePcOrder) {
  // xterm-256color: foreground 30..37 and 90..97, background 40..47.
  const struct {
    unsigned char attr;
    const char* fg;
    const char* bg;
  } cases[] = {
      {0x14, "\x1b[31m", "\x1b[44m"},  // red on blue
      {0x26, "\x1b[33m", "\x1b[42m"},  // brown on green
      {0x4E, "\x1b[93m", "\x1b[41m"},  // yellow on red
      {0x73, "\x1b[36m", "\x1b[47m"},  // cyan on white
      {0x09, "\x1b[94m", "\x1b[40m"},  // light blue on black
  };
  for (const auto& c : cases) {
    Pty pty(25, 80);
    RealTerminal t(on(pty, "xterm-256color"));
    platform::Frame f = blankFrame();
    f.at(5, 5) = {'X', c.attr};
    t.present(f);
    const std::string out = pty.output();
    const size_t x = out.find('X');
    ASSERT_NE(x, std::string::npos);
    const std::string before = out.substr(0, x);
    // Each colour is looked for by itself ahead of the X, so their order and anything between them
    // do not matter.
    EXPECT_NE(before.rfind(c.fg), std::string::npos) << int(c.attr);
    EXPECT_NE(before.rfind(c.bg), std::string::npos) << int(c.attr);
  }
}

TEST(RealTerminalScreen, FewerColoursShowBrightAsBoldAndMonochromeAsReverse) {
  const struct {
    const char* type;
    unsigned char attr;
    const char* before;  // what comes right before the glyph
  } cases[] = {
      {"linux", 0x0E, "\x1b[0;10;1m\x0f\x1b[33m\x1b[40m"},  // 8 colours: yellow is bold brown
      {"xterm", 0x0E, "\x1b[0;1m\x1b[33m\x1b[40m"},
      {"vt100", 0x0E, "\x1b[0;1m\x0f"},  // no colours: bright is bold
      {"vt100", 0x70, "\x1b[0;7m\x0f"},  // a background shows reversed
  };
  for (const auto& c : cases) {
    Pty pty(25, 80);
    RealTerminal t(on(pty, c.type));
    platform::Frame f = blankFrame();
    f.at(5, 5) = {'X', c.attr};
    t.present(f);
    const std::string out = pty.output();
    // Unlike the colour test above, this one wants the X directly behind the sequence: an extra
    // reset or colour in between fails it.
    const std::string want = std::string(c.before) + "X";
    EXPECT_NE(out.find(want), std::string::npos) << c.type << " " << int(c.attr);
  }
}

TEST(RealTerminalScreen, CellStylesPerColourMode) {
  using terminal::cellStyle;
  EXPECT_EQ(terminal::terminalColor(1), 4);
  // Blue and red trade places (1 and 4), brown 6 becomes 3, and the bright bit stays: 14 is 8 + 6
  // and becomes 8 + 3 = 11.
  EXPECT_EQ(terminal::terminalColor(4), 1);
  EXPECT_EQ(terminal::terminalColor(6), 3);
  EXPECT_EQ(terminal::terminalColor(14), 11);
  EXPECT_EQ(terminal::terminalColor(15), 15);
  EXPECT_EQ(cellStyle(0x1E, ColorMode::Sixteen),
            (terminal::CellStyle{1 * 16 + 14, false, false, false}));
  EXPECT_EQ(cellStyle(0x1E, ColorMode::Eight),
            (terminal::CellStyle{1 * 8 + 6, true, false, false}));
  EXPECT_EQ(cellStyle(0x70, ColorMode::Mono), (terminal::CellStyle{0, false, false, true}));
  // The top bit asks for blinking and is no part of the background, so 0x8C is foreground 12 on
  // background 0, pair 12.
  EXPECT_EQ(cellStyle(0x8C, ColorMode::Sixteen), (terminal::CellStyle{12, false, true, false}));
  // Cell pairs end at 7 * 16 + 15 = 127, so with sixteen colours the border pairs follow from 128.
  // With eight, border 9 loses its bright bit and becomes background 1 under foreground 7, an
  // ordinary pair.
  EXPECT_EQ(terminal::borderPair(9, ColorMode::Sixteen), 128 + 9);
  EXPECT_EQ(terminal::borderPair(9, ColorMode::Eight), 1 * 8 + 7);
}

TEST(RealTerminalScreen, CursorShapeAndVisibility) {
  Pty pty(25, 80);
  RealTerminal t(on(pty, "xterm-256color"));
  platform::Frame f = blankFrame();
  f.cursorVisible = true;
  f.cursorStart = 0;
  f.cursorStop = 7;
  t.present(f);
  EXPECT_NE(pty.output().find("\x1b[1 q"), std::string::npos);  // blinking block
  // Only the first scan line of the cursor changes, from 0 to 6, so the new shape must be sent
  // although no cell differs.
  f.cursorStart = 6;
  t.present(f);
  EXPECT_NE(pty.output().find("\x1b[3 q"), std::string::npos);  // blinking underline
  f.cursorVisible = false;
  t.present(f);
  EXPECT_NE(pty.output().find("\x1b[?25l"), std::string::npos);
}

TEST(RealTerminalScreen, SmallTerminalShowsANoticeUntilResized) {
  Pty pty(20, 60);
  // Signal handling is on because the test announces the new size by SIGWINCH.
  RealTerminal t(on(pty, "xterm-256color", true));
  platform::Frame f = blankFrame();
  f.at(25, 80) = {'Q', 0x07};
  t.present(f);
  const std::string notice = pty.output();
  EXPECT_NE(notice.find("at least 80 columns and 25"), std::string::npos);
  EXPECT_EQ(notice.find('Q'), std::string::npos);
  // Keys behind the notice are dropped, a beep each, however they are read.
  pty.type("y\x1bOBn");
  pty.output();
  EXPECT_FALSE(t.readKey(false));
  const std::string beeps = pty.output();
  EXPECT_EQ(std::count(beeps.begin(), beeps.end(), '\a'), 3) << beeps;
  pty.resize(25, 80);
  // The Pty is opened with O_NOCTTY and so is not this process's controlling terminal: the resize
  // sends it no signal, and the test raises one itself.
  raise(SIGWINCH);
  // There is no key to return, but this call takes in the new size and draws the frame presented
  // earlier. The Q appears without another present().
  EXPECT_FALSE(t.readKey(false));
  EXPECT_NE(pty.output().find('Q'), std::string::npos);
  pty.type("y");
  EXPECT_EQ(t.readKey(true), "y");
}

TEST(RealTerminalScreen, NoticeWrapsToTheTerminalWidth) {
  for (int cols : {20, 45, 79}) {
    auto lines = terminal::smallTerminalNotice(24, cols);
    ASSERT_FALSE(lines.empty());
    std::string joined;
    for (auto& l : lines) {
      EXPECT_LE(l.size(), static_cast<size_t>(cols));
      // Joined with blanks, so that a phrase broken over two lines is still found.
      joined += l + " ";
    }
    EXPECT_NE(joined.find("this one has " + std::to_string(cols) + " columns and 24 rows"),
              std::string::npos);
  }
  // At 30 columns the text needs more than two lines, so the notice is cut to the height of the
  // terminal.
  EXPECT_EQ(terminal::smallTerminalNotice(2, 30).size(), 2u);
}

// Compares the local, input and output flags; control flags and special characters are not looked
// at.
void expectShellModes(const termios& now, const termios& before) {
  EXPECT_EQ(now.c_lflag, before.c_lflag);
  EXPECT_EQ(now.c_iflag, before.c_iflag);
  EXPECT_EQ(now.c_oflag, before.c_oflag);
}

TEST(RealTerminalRestore, RestoreLeavesModesAsFoundAndKeepsTheLastScreen) {
  Pty pty(25, 80);
  const termios before = pty.modes();
  RealTerminal t(on(pty, "xterm-256color"));
  EXPECT_NE(pty.modes().c_lflag, before.c_lflag);
  platform::Frame f = blankFrame();
  f.at(14, 26) = {'W', 0x70};
  t.present(f);
  // Takes the frame's own bytes away, so that the W found below can only come from restore().
  pty.output();
  t.restore();
  const std::string out = pty.output();
  expectShellModes(pty.modes(), before);
  const size_t leave = out.find("\x1b[?1049l");
  ASSERT_NE(leave, std::string::npos);
  // The W must come after the alternate screen is left: what was drawn there is gone from view by
  // then, so restore() has to write the last frame again.
  EXPECT_NE(out.find('W', leave), std::string::npos);
  // A second call finds the terminal already put back and must send nothing.
  t.restore();
  EXPECT_EQ(pty.output(), "");
  EXPECT_THROW(t.readKey(true), platform::EndProgram);
}

TEST(RealTerminalRestore, NoTerminalOrAnUnknownTypeIsRefusedWithAMessage) {
  Pty pty(25, 80);
  const termios before = pty.modes();
  // The first type has no terminfo entry; the second has one but cannot place the cursor. Either
  // way the constructor must leave the modes as it found them when it throws.
  for (const char* type : {"no-such-terminal", "dumb"}) {
    EXPECT_THROW(RealTerminal(on(pty, type)), std::runtime_error) << type;
    expectShellModes(pty.modes(), before);
  }
  int fds[2];
  // Valid descriptors, but a pipe is no terminal.
  ASSERT_EQ(pipe(fds), 0);
  EXPECT_THROW(RealTerminal({fds[0], fds[1], "xterm-256color", true}), std::runtime_error);
  close(fds[0]);
  close(fds[1]);
}

TEST(RealTerminalRestore, ATerminalThatHangsUpEndsTheProgramInsteadOfWaitingForever) {
  Pty pty(25, 80);
  RealTerminal t(on(pty, "xterm-256color"));
  t.present(blankFrame());
  pty.hangUp();
  platform::Frame f = blankFrame();
  f.at(1, 1) = {'A', 0x07};
  // With the other side closed this write cannot succeed. present() must return all the same, and
  // the next readKey() is what ends the program.
  t.present(f);
  EXPECT_THROW(t.readKey(true), platform::EndProgram);
  t.restore();
}

TEST(RealTerminalRestore, FatalSignalsRestoreTheTerminalAndTakeTheirCourse) {
  // 0 stands for a real invalid memory access.
  // Every signal whose default action ends a process; 0 stands for a real invalid memory access.
  std::vector<int> signals = {SIGTERM,   SIGHUP,  SIGINT,  SIGQUIT, SIGSEGV,   SIGABRT, SIGUSR1,
                              SIGUSR2,   SIGALRM, SIGPROF, SIGXCPU, SIGVTALRM, SIGIO,   SIGPWR,
                              SIGSTKFLT, SIGTRAP, SIGBUS,  SIGFPE,  SIGILL,    SIGSYS,  0};
  // The real-time range is known only at run time, so it is added by a loop.
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) signals.push_back(sig);
  for (int sig : signals) {
    Pty pty(25, 80, false);
    const termios before = pty.modes();
    pid_t child = fork();
    if (child == 0) {
      // These children crash on purpose, so core files are switched off for them.
      rlimit none{0, 0};
      setrlimit(RLIMIT_CORE, &none);
      RealTerminal t(on(pty, "xterm-256color", true));
      platform::Frame f = blankFrame();
      t.present(f);
      if (sig == 0) {
        // A page that may not be written: a fault the hardware raises, not one a sanitizer sees.
        void* page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        *static_cast<volatile int*>(page) = 1;
      }
      raise(sig);
      // Reached only if the signal did not end the child; status 0 then fails either check in the
      // parent. _exit also keeps the child from running the test program's exit handlers.
      _exit(0);
    }
    // Must come before waitpid: with nobody reading, a child with much to write would block and
    // never end.
    pty.start();
    int status = 0;
    waitpid(child, &status, 0);
    const std::string out = pty.output();
    // Under a sanitizer, its own report ends the crash instead of the signal.
    if (sig == SIGSEGV || sig == SIGABRT || sig == SIGTRAP || sig == SIGBUS || sig == SIGFPE ||
        sig == SIGILL || sig == 0)
      EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << sig;
    else
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << sig;
    expectShellModes(pty.modes(), before);
    EXPECT_NE(out.find("\x1b[?1049l"), std::string::npos) << sig;
    EXPECT_NE(out.find("\x1b[?25h"), std::string::npos) << sig;
  }
}

TEST(RealTerminalRestore, BrokenPipesAndOversizedFilesFailTheWriteInsteadOfEndingTheProgram) {
  Pty pty(25, 80, false);
  const std::string big = ::testing::TempDir() + "real_terminal_big";
  pid_t child = fork();
  if (child == 0) {
    // Comes before the writes below because building it with signals on is what sets up the
    // handling they test. Without that, the first failing write would kill the child.
    RealTerminal t(on(pty, "xterm-256color", true));
    // One bit for each check, so an exit status of 6 means that both the file size and the started
    // program went wrong.
    int failures = 0;
    int fds[2];
    if (pipe(fds) != 0) _exit(100);
    close(fds[0]);
    if (!(write(fds[1], "x", 1) < 0 && errno == EPIPE)) failures |= 1;
    // The limit cuts the first 1024-byte write to 512 bytes; the second starts at the limit and
    // fails with EFBIG.
    rlimit small{512, 512};
    setrlimit(RLIMIT_FSIZE, &small);
    const int fd = open(big.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const std::string block(1024, 'x');
    if (!(write(fd, block.data(), block.size()) == 512 &&
          write(fd, block.data(), block.size()) < 0 && errno == EFBIG))
      failures |= 2;
    close(fd);
    // Programs started from here get the default actions back.
    const pid_t shell = fork();
    // An ignored signal stays ignored across exec, while a caught one goes back to its default.
    // The shell dying of its own SIGPIPE shows that nothing was passed on.
    if (shell == 0) {
      execl("/bin/sh", "sh", "-c", "kill -PIPE $$", static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    waitpid(shell, &status, 0);
    if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE)) failures |= 4;
    _exit(failures);
  }
  pty.start();
  int status = 0;
  waitpid(child, &status, 0);
  unlink(big.c_str());
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0)
      << "1: no EPIPE, 2: no EFBIG, 4: a started program kept the handling";
}

}  // namespace

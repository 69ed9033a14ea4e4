// The screen diff on its own: the bytes a frame sends in each terminal type, and what they show
// once replayed through a small terminal of that type. The capability strings of each type are
// given here as terminfo has them (padding and all), so the cases run alike on every machine;
// the expected bytes are what the terminal backend sent for the same frames on a pseudo-terminal,
// each read through against those strings. Rows and columns count from 1.
#include "terminal/screen_diff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "terminal/capability_strings.h"
#include "terminal/terminal_emulator.h"

namespace {

using platform::Frame;
using terminal::ScreenDiff;
using terminal::TerminalCapabilities;

// Checks the output of ScreenDiff in two ways. One compares it byte for byte with the strings in
// kCases, one string for each entry of kTerminals. The other replays it through a TerminalEmulator
// and compares the cells and the cursor with the frame, which also covers long series of frames
// that have no bytes written down. A ScreenDiff remembers what it sent last, so frames must reach
// it in the order they are shown, and an emulator must be fed each result or the two drift apart.
constexpr int kTypes = 6;

// The position in this table is also the index into Case::bytes, so adding or moving a type means
// doing the same in every case. A capability left out stays empty and counts as missing: vt100 has
// no civis, hpa or vpa, and its colors of -1 means no colours. The $<5> marks are padding and must
// not turn up in the output. Designated initializers have to follow the order in which the members
// are declared.
const std::pair<const char*, TerminalCapabilities> kTerminals[kTypes] = {
    {"xterm-256color",
     {.cup = "\x1b[%i%p1%d;%p2%dH",
      .hpa = "\x1b[%i%p1%dG",
      .cuf = "\x1b[%p1%dC",
      .cuf1 = "\x1b[C",
      .clear = "\x1b[H\x1b[2J",
      .sgr = "%?%p9%t\x1b(0%e\x1b(B%;\x1b[0%?%p6%t;1%;%?%p5%t;2%;%?%p2%t;4%;%?%p1%p3%|%t;7%;%?%p4%"
             "t;5%;%?%p7%t;8%;m",
      .sgr0 = "\x1b(B\x1b[m",
      .bold = "\x1b[1m",
      .blink = "\x1b[5m",
      .rev = "\x1b[7m",
      .setaf = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m",
      .setab = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m",
      .civis = "\x1b[?25l",
      .cnorm = "\x1b[?12l\x1b[?25h",
      .cvvis = "\x1b[?12;25h",
      .cursorStyle = "\x1b[%p1%d q",
      .rep = "%p1%c\x1b[%p2%{1}%-%db",
      .ech = "\x1b[%p1%dX",
      .el = "\x1b[K",
      .home = "\x1b[H",
      .vpa = "\x1b[%i%p1%dd",
      .cr = "\r",
      .cub1 = "\b",
      .colors = 256,
      .erasesInColour = true,
      .wrapsLate = true}},
    {"xterm",
     {.cup = "\x1b[%i%p1%d;%p2%dH",
      .hpa = "\x1b[%i%p1%dG",
      .cuf = "\x1b[%p1%dC",
      .cuf1 = "\x1b[C",
      .clear = "\x1b[H\x1b[2J",
      .sgr = "%?%p9%t\x1b(0%e\x1b(B%;\x1b[0%?%p6%t;1%;%?%p5%t;2%;%?%p2%t;4%;%?%p1%p3%|%t;7%;%?%p4%"
             "t;5%;%?%p7%t;8%;m",
      .sgr0 = "\x1b(B\x1b[m",
      .bold = "\x1b[1m",
      .blink = "\x1b[5m",
      .rev = "\x1b[7m",
      .setaf = "\x1b[3%p1%dm",
      .setab = "\x1b[4%p1%dm",
      .civis = "\x1b[?25l",
      .cnorm = "\x1b[?12l\x1b[?25h",
      .cvvis = "\x1b[?12;25h",
      .cursorStyle = "\x1b[%p1%d q",
      .rep = "%p1%c\x1b[%p2%{1}%-%db",
      .ech = "\x1b[%p1%dX",
      .el = "\x1b[K",
      .home = "\x1b[H",
      .vpa = "\x1b[%i%p1%dd",
      .cr = "\r",
      .cub1 = "\b",
      .colors = 8,
      .erasesInColour = true,
      .wrapsLate = true}},
    {"tmux-256color",
     {.cup = "\x1b[%i%p1%d;%p2%dH",
      .hpa = "\x1b[%i%p1%dG",
      .cuf = "\x1b[%p1%dC",
      .cuf1 = "\x1b[C",
      .clear = "\x1b[H\x1b[J",
      .sgr = "\x1b[0%?%p6%t;1%;%?%p2%t;4%;%?%p1%p3%|%t;7%;%?%p4%t;5%;%?%p5%t;2%;%?%p7%t;8%;m%?%p9%"
             "t\x0e%e\x0f%;",
      .sgr0 = "\x1b[m\x0f",
      .bold = "\x1b[1m",
      .blink = "\x1b[5m",
      .rev = "\x1b[7m",
      .setaf = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m",
      .setab = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m",
      .civis = "\x1b[?25l",
      .cnorm = "\x1b[34h\x1b[?25h",
      .cvvis = "\x1b[34l",
      .cursorStyle = "\x1b[%p1%d q",
      .el = "\x1b[K",
      .home = "\x1b[H",
      .vpa = "\x1b[%i%p1%dd",
      .cr = "\r",
      .cub1 = "\b",
      .colors = 256,
      .erasesInColour = true,
      .wrapsLate = true,
      .keepsRowsToLastWrite = true}},
    {"screen",
     {.cup = "\x1b[%i%p1%d;%p2%dH",
      .hpa = "\x1b[%i%p1%dG",
      .cuf = "\x1b[%p1%dC",
      .cuf1 = "\x1b[C",
      .clear = "\x1b[H\x1b[J",
      .sgr = "\x1b[0%?%p6%t;1%;%?%p1%t;3%;%?%p2%t;4%;%?%p3%t;7%;%?%p4%t;5%;%?%p5%t;2%;m%?%p9%t\x0e%"
             "e\x0f%;",
      .sgr0 = "\x1b[m\x0f",
      .bold = "\x1b[1m",
      .blink = "\x1b[5m",
      .rev = "\x1b[7m",
      .setaf = "\x1b[3%p1%dm",
      .setab = "\x1b[4%p1%dm",
      .civis = "\x1b[?25l",
      .cnorm = "\x1b[34h\x1b[?25h",
      .cvvis = "\x1b[34l",
      .el = "\x1b[K",
      .home = "\x1b[H",
      .vpa = "\x1b[%i%p1%dd",
      .cr = "\r",
      .cub1 = "\b",
      .colors = 8,
      .erasesInColour = false,
      .wrapsLate = true,
      .keepsRowsToLastWrite = true}},
    {"linux",
     {.cup = "\x1b[%i%p1%d;%p2%dH",
      .hpa = "\x1b[%i%p1%dG",
      .cuf = "\x1b[%p1%dC",
      .cuf1 = "\x1b[C",
      .clear = "\x1b[H\x1b[J",
      .sgr = "\x1b[0;10%?%p1%t;7%;%?%p2%t;4%;%?%p3%t;7%;%?%p4%t;5%;%?%p5%t;2%;%?%p6%t;1%;m%?%p9%"
             "t\x0e%e\x0f%;",
      .sgr0 = "\x1b[m\x0f",
      .bold = "\x1b[1m",
      .blink = "\x1b[5m",
      .rev = "\x1b[7m",
      .setaf = "\x1b[3%p1%dm",
      .setab = "\x1b[4%p1%dm",
      .civis = "\x1b[?25l\x1b[?1c",
      .cnorm = "\x1b[?25h\x1b[?0c",
      .cvvis = "\x1b[?25h\x1b[?8c",
      .ech = "\x1b[%p1%dX",
      .el = "\x1b[K",
      .home = "\x1b[H",
      .vpa = "\x1b[%i%p1%dd",
      .cr = "\r",
      .cub1 = "\b",
      .colors = 8,
      .erasesInColour = true,
      .wrapsLate = true}},
    {"vt100",
     {.cup = "\x1b[%i%p1%d;%p2%dH$<5>",
      .cuf = "\x1b[%p1%dC",
      .cuf1 = "\x1b[C$<2>",
      .clear = "\x1b[H\x1b[J$<50>",
      .sgr = "\x1b[0%?%p1%p6%|%t;1%;%?%p2%t;4%;%?%p1%p3%|%t;7%;%?%p4%t;5%;m%?%p9%t\x0e%e\x0f%;$<2>",
      .sgr0 = "\x1b[m\x0f$<2>",
      .bold = "\x1b[1m$<2>",
      .blink = "\x1b[5m$<2>",
      .rev = "\x1b[7m$<2>",
      .el = "\x1b[K$<3>",
      .home = "\x1b[H",
      .cr = "\r",
      .cub1 = "\b",
      .colors = -1,
      .erasesInColour = false,
      .wrapsLate = true}},
};

// Gives each byte of the code page its character, the low bytes included: 0xC4 becomes ─ and 0x10
// becomes ►. ScreenDiff takes this table, and differences() uses the same one to know what a cell
// should show.
std::array<wchar_t, 256> glyphs() {
  std::array<wchar_t, 256> g{};
  for (int b = 0; b < 256; ++b)
    g[b] = static_cast<wchar_t>(cp437::toUnicode(static_cast<unsigned char>(b)));
  return g;
}

// The screen the cases start from: bright white on black, a yellow title, a short line of box
// drawing, text up to the last column of row 4 and a pop-up of black on white.
Frame baseFrame() {
  Frame f;
  for (auto& c : f.cells) c = {' ', 0x0F};
  // Runs along one row and does not wrap, so the text must fit: "Strength 17" has 11 characters
  // and from column 70 ends exactly at 80.
  auto put = [&](int row, int col, const char* text, unsigned char attr) {
    for (; *text; ++text, ++col) f.at(row, col) = {static_cast<unsigned char>(*text), attr};
  };
  put(1, 30, "Non-Player Character", 0x0E);
  for (int col = 1; col <= 8; ++col) f.at(2, col) = {0xC4, 0x0F};  // ─
  put(4, 70, "Strength 17", 0x0F);
  // Twenty blanks in columns 20 to 39. In the first and last of these rows, types that can erase a
  // number of characters send one short sequence, and the others write the blanks out.
  for (int row = 10; row <= 12; ++row) put(row, 20, "                    ", 0x70);
  // The text takes columns 24 to 37 and leaves four blanks before it and two behind, which the
  // expected bytes show as part of the same run.
  put(11, 24, "Save this NPC?", 0x70);
  return f;
}

// lines and cols give the size of the terminal, not of the frame. change works on a copy of
// baseFrame(); being a plain function pointer, it takes lambdas without captures only. bytes holds
// the output for the changed frame alone: when fromBase is set, what the base frame itself sent is
// not part of it.
struct Case {
  const char* name;
  int lines;
  int cols;
  bool fromBase;  // false: the terminal shows nothing known yet, as after start or a resize
  void (*change)(Frame&);
  std::array<const char*, kTypes> bytes;  // in the order of kTerminals
};

// Where the strings of one case differ, the capabilities tell why. In the first frame
// tmux-256color adds a blank in column 80 to rows that would end earlier, as it keeps rows only to
// the last written cell. screen writes each cell out, because its erasing does not take the
// background colour. vt100 sends no colours, and since it cannot hide the cursor its frames end by
// moving it to its place, here with \x1b[H.
const Case kCases[] = {
    {"first frame",
     25,
     80,
     false,
     [](Frame&) {},
     {"\x1b(B\x1b[m\x1b[97m\x1b[40m\x1b[H\x1b[2J\x1b[30G\x1b[93mNon-Player Character"
      "\x1b[2;1H\x1b[97m────────"
      "\x1b[4;70HStrength 17"
      "\x1b[10;20H\x1b[30m\x1b[47m\x1b[20X\x1b[11d    Save this NPC?  "
      "\x1b[12;20H\x1b[20X\x1b[?25l",
      "\x1b(B\x1b[0;1m\x1b[37m\x1b[40m\x1b[H\x1b[2J\x1b[30G\x1b[33mNon-Player Character"
      "\x1b[2;1H\x1b[37m────────"
      "\x1b[4;70HStrength 17"
      "\x1b[10;20H\x1b(B\x1b[m\x1b[30m\x1b[47m\x1b[20X\x1b[11d    Save this NPC?  "
      "\x1b[12;20H\x1b[20X\x1b[?25l",
      "\x1b[m\x0f\x1b[97m\x1b[40m\x1b[H\x1b[J\x1b[30G\x1b[93mNon-Player Character\x1b[80G "
      "\x1b[2;1H\x1b[97m────────\x1b[80G "
      "\x1b[3;80H "
      "\x1b[4;70HStrength 17"
      "\x1b[5;80H "
      "\x1b[6;80H "
      "\x1b[7;80H "
      "\x1b[8;80H "
      "\x1b[9;80H "
      "\x1b[10;20H\x1b[30m\x1b[47m                    \x1b[80G\x1b[97m\x1b[40m "
      "\x1b[11;20H\x1b[30m\x1b[47m    Save this NPC?  \x1b[80G\x1b[97m\x1b[40m "
      "\x1b[12;20H\x1b[30m\x1b[47m                    \x1b[80G\x1b[97m\x1b[40m "
      "\x1b[13;80H "
      "\x1b[14;80H "
      "\x1b[15;80H "
      "\x1b[16;80H "
      "\x1b[17;80H "
      "\x1b[18;80H "
      "\x1b[19;80H "
      "\x1b[20;80H "
      "\x1b[21;80H "
      "\x1b[22;80H "
      "\x1b[23;80H "
      "\x1b[24;80H "
      "\x1b[25;80H \x1b[?25l",
      "\x1b[m\x0f\x1b[H\x1b[J\x1b[0;1m\x0f\x1b[37m\x1b[40m                             "
      "\x1b[33mNon-Player Character                               "
      "\x1b[2;1H\x1b[37m────────                                                                   "
      "     "
      "\x1b[3;1H                                                                                "
      "\x1b[4;1H                                                                     Strength 17"
      "\x1b[5;1H                                                                                "
      "\x1b[6;1H                                                                                "
      "\x1b[7;1H                                                                                "
      "\x1b[8;1H                                                                                "
      "\x1b[9;1H                                                                                "
      "\x1b[10;1H                   \x1b[m\x0f\x1b[30m\x1b[47m                    "
      "\x1b[0;1m\x0f\x1b[37m\x1b[40m                                         "
      "\x1b[11;1H                   \x1b[m\x0f\x1b[30m\x1b[47m    Save this NPC?  "
      "\x1b[0;1m\x0f\x1b[37m\x1b[40m                                         "
      "\x1b[12;1H                   \x1b[m\x0f\x1b[30m\x1b[47m                    "
      "\x1b[0;1m\x0f\x1b[37m\x1b[40m                                         "
      "\x1b[13;1H                                                                                "
      "\x1b[14;1H                                                                                "
      "\x1b[15;1H                                                                                "
      "\x1b[16;1H                                                                                "
      "\x1b[17;1H                                                                                "
      "\x1b[18;1H                                                                                "
      "\x1b[19;1H                                                                                "
      "\x1b[20;1H                                                                                "
      "\x1b[21;1H                                                                                "
      "\x1b[22;1H                                                                                "
      "\x1b[23;1H                                                                                "
      "\x1b[24;1H                                                                                "
      "\x1b[25;1H                                                                                "
      "\x1b[?25l",
      "\x1b[0;10;1m\x0f\x1b[37m\x1b[40m\x1b[H\x1b[J\x1b[30G\x1b[33mNon-Player Character"
      "\x1b[2;1H\x1b[37m────────"
      "\x1b[4;70HStrength 17"
      "\x1b[10;20H\x1b[m\x0f\x1b[30m\x1b[47m\x1b[20X\x1b[11d    Save this NPC?  "
      "\x1b[12;20H\x1b[20X\x1b[?25l\x1b[?1c",
      "\x1b[m\x0f\x1b[H\x1b[J\x1b[29C\x1b[0;1m\x0fNon-Player Character"
      "\x1b[2;1H────────"
      "\x1b[4;70HStrength 17"
      "\x1b[10;20H\x1b[0;7m\x0f                    "
      "\x1b[11;20H    Save this NPC?  "
      "\x1b[12;20H                    \x1b[H"}},
    {"identical frame", 25, 80, true, [](Frame&) {}, {"", "", "", "", "", ""}},
    {"one changed cell",
     25,
     80,
     true,
     [](Frame& f) { f.at(5, 10).ch = 'X'; },
     {"\x1b[5;10H\x1b[97m\x1b[40mX", "\x1b[5;10H\x1b(B\x1b[0;1m\x1b[37m\x1b[40mX", "\x1b[5;10HX",
      "\x1b[5;10HX", "\x1b[5;10H\x1b[0;10;1m\x0f\x1b[37m\x1b[40mX",
      "\x1b[5;10H\x1b[0;1m\x0fX\x1b[H"}},
    {"changed run",
     25,
     80,
     true,
     [](Frame& f) {
       // Column 10 gives 'a' + 10 = 'k', so the run reads klmno. The attributes stay as they were,
       // so one colour setting at most comes before it.
       for (int col = 10; col <= 14; ++col) f.at(5, col).ch = static_cast<unsigned char>('a' + col);
     },
     {"\x1b[5;10H\x1b[97m\x1b[40mklmno", "\x1b[5;10H\x1b(B\x1b[0;1m\x1b[37m\x1b[40mklmno",
      "\x1b[5;10Hklmno", "\x1b[5;10Hklmno", "\x1b[5;10H\x1b[0;10;1m\x0f\x1b[37m\x1b[40mklmno",
      "\x1b[5;10H\x1b[0;1m\x0fklmno\x1b[H"}},
    {"changes a short and a long gap apart",
     25,
     80,
     true,
     [](Frame& f) {
       // Columns 11 and 12 between A and B are unchanged, but writing the two blanks again is
       // shorter than a cursor move. After B the cursor stands in column 14, 26 short of C, so
       // there a move wins: \x1b[40G, or \x1b[26C on vt100, which has no hpa.
       f.at(6, 10).ch = 'A';
       f.at(6, 13).ch = 'B';
       f.at(6, 40).ch = 'C';
     },
     {"\x1b[6;10H\x1b[97m\x1b[40mA  B\x1b[40GC",
      "\x1b[6;10H\x1b(B\x1b[0;1m\x1b[37m\x1b[40mA  B\x1b[40GC", "\x1b[6;10HA  B\x1b[40GC",
      "\x1b[6;10HA  B\x1b[40GC", "\x1b[6;10H\x1b[0;10;1m\x0f\x1b[37m\x1b[40mA  B\x1b[40GC",
      "\x1b[6;10H\x1b[0;1m\x0f"
      "A  B\x1b[26CC\x1b[H"}},
    {"the same column of two rows",
     25,
     80,
     true,
     [](Frame& f) {
       // After the first ► the cursor stands in column 22, so the second is reached by a row move
       // and one backspace. vt100 has no vpa and needs the full position. Both cells lie in the
       // pop-up: types whose base frame ended with its colours send none here, while tmux-256color
       // and screen ended in white on black and must set them again.
       f.at(11, 21).ch = 0x10;  // ►
       f.at(12, 21).ch = 0x10;
     },
     {"\x1b[11;21H►\x1b[12d\b►", "\x1b[11;21H►\x1b[12d\b►",
      "\x1b[11;21H\x1b[30m\x1b[47m►\x1b[12d\b►",
      "\x1b[11;21H\x1b[m\x0f\x1b[30m\x1b[47m►\x1b[12d\b►", "\x1b[11;21H►\x1b[12d\b►",
      "\x1b[11;21H►\x1b[12;21H►\x1b[H"}},
    {"row that ends blank",
     25,
     80,
     true,
     [](Frame& f) {
       // The row is blank from column 70 to its end, so erasing to the end of the line replaces
       // eleven spaces. screen does not erase in colour and gets the eleven spaces.
       for (int col = 70; col <= 80; ++col) f.at(4, col).ch = ' ';
     },
     {"\x1b[4;70H\x1b[97m\x1b[40m\x1b[K", "\x1b[4;70H\x1b(B\x1b[0;1m\x1b[37m\x1b[40m\x1b[K",
      "\x1b[4;70H\x1b[K", "\x1b[4;70H           ",
      "\x1b[4;70H\x1b[0;10;1m\x0f\x1b[37m\x1b[40m\x1b[K", "\x1b[4;70H\x1b[0;1m\x0f\x1b[K\x1b[H"}},
    {"colour changes",
     25,
     80,
     true,
     [](Frame& f) {
       // Each neighbour needs a different change. From a to b only the background differs, so only
       // that is sent. The blinking d needs a new set of attributes, and e after it a reset,
       // because the table has no way to switch blinking off by itself.
       const unsigned char attrs[] = {0x0E, 0x1E, 0x70, 0x8C, 0x07, 0x40};
       for (int i = 0; i < 6; ++i) f.at(7, 1 + i) = {static_cast<unsigned char>('a' + i), attrs[i]};
       // Replaces the f just written. A blank still needs its background, so the red is sent with
       // it.
       f.at(7, 6).ch = ' ';       // a blank on red
       // Only the attribute changes, so the S must be sent again in its new colour. On vt100 0x70
       // and 0x74 both show as reverse, and there this cell sends nothing.
       f.at(11, 24).attr = 0x74;  // one red letter in the pop-up
     },
     {"\x1b[7;1H\x1b[93m\x1b[40ma\x1b[44mb\x1b[30m\x1b[47mc\x1b(B\x1b[0;5m\x1b[91m\x1b[40md\x1b("
      "B\x1b[m\x1b[37m\x1b[40me\x1b[30m\x1b[41m "
      "\x1b[11;24H\x1b[31m\x1b[47mS",
      "\x1b[7;1H\x1b(B\x1b[0;1m\x1b[33m\x1b[40ma\x1b[44mb\x1b(B\x1b[m\x1b[30m\x1b[47mc\x1b(B\x1b[0;"
      "1;5m\x1b[31m\x1b[40md\x1b(B\x1b[m\x1b[37m\x1b[40me\x1b[30m\x1b[41m "
      "\x1b[11;24H\x1b[31m\x1b[47mS",
      "\x1b[7;1H\x1b[93ma\x1b[44mb\x1b[30m\x1b[47mc\x1b[0;5m\x0f\x1b[91m\x1b[40md\x1b[m\x0f\x1b["
      "37m\x1b[40me\x1b[30m\x1b[41m "
      "\x1b[11;24H\x1b[31m\x1b[47mS",
      "\x1b[7;1H\x1b[33ma\x1b[44mb\x1b[m\x0f\x1b[30m\x1b[47mc\x1b[0;1;5m\x0f\x1b[31m\x1b[40md\x1b["
      "m\x0f\x1b[37m\x1b[40me\x1b[30m\x1b[41m "
      "\x1b[11;24H\x1b[31m\x1b[47mS",
      "\x1b[7;1H\x1b[0;10;1m\x0f\x1b[33m\x1b[40ma\x1b[44mb\x1b[m\x0f\x1b[30m\x1b[47mc\x1b[0;10;5;"
      "1m\x0f\x1b[31m\x1b[40md\x1b[m\x0f\x1b[37m\x1b[40me\x1b[30m\x1b[41m "
      "\x1b[11;24H\x1b[31m\x1b[47mS",
      "\x1b[7;1H\x1b[0;1m\x0f"
      "a\x1b[0;1;7m\x0f"
      "b\x1b[0;7m\x0f"
      "c\x1b[0;1;5m\x0f"
      "d\x1b[m\x0f"
      "e\x1b[0;7m\x0f \x1b[H"}},
    {"underline cursor parked",
     25,
     80,
     true,
     [](Frame& f) {
       // Column 38 is the one right behind "Save this NPC?". No cell changes, so the output is the
       // move and the cursor's look. Types without a cursor style send only cnorm, and vt100 has
       // neither and sends just the move. tmux-256color and screen also take on the colours of the
       // cell under the cursor.
       f.cursorVisible = true;
       f.cursorRow = 11;
       f.cursorCol = 38;
     },
     {"\x1b[11;38H\x1b[?12l\x1b[?25h\x1b[3 q", "\x1b[11;38H\x1b[?12l\x1b[?25h\x1b[3 q",
      "\x1b[11;38H\x1b[30m\x1b[47m\x1b[34h\x1b[?25h\x1b[3 q",
      "\x1b[11;38H\x1b[m\x0f\x1b[30m\x1b[47m\x1b[34h\x1b[?25h", "\x1b[11;38H\x1b[?25h\x1b[?0c",
      "\x1b[11;38H"}},
    {"block cursor in the last cell",
     25,
     80,
     true,
     [](Frame& f) {
       f.cursorVisible = true;
       f.cursorStart = 0;
       // tmux-256color and screen ended the base frame on the last cell of this very row, so they
       // come back by a carriage return and 79 columns to the right, 1 + 79 = 80. The others come
       // from another row and need the full position.
       f.cursorRow = 25;
       f.cursorCol = 80;
     },
     {"\x1b[25;80H\x1b[97m\x1b[40m\x1b[?12;25h\x1b[1 q",
      "\x1b[25;80H\x1b(B\x1b[0;1m\x1b[37m\x1b[40m\x1b[?12;25h\x1b[1 q",
      "\r\x1b[79C\x1b[34l\x1b[1 q", "\r\x1b[79C\x1b[34l",
      "\x1b[25;80H\x1b[0;10;1m\x0f\x1b[37m\x1b[40m\x1b[?25h\x1b[?8c", "\x1b[25;80H\x1b[0;1m\x0f"}},
    {"border colour",
     27,
     82,
     true,
     [](Frame& f) { f.border = 1; },
     {"\x1b[1;81H\x1b[37m\x1b[44m  "
      "\x1b[2;81H  "
      "\x1b[3;81H  "
      "\x1b[4;81H  "
      "\x1b[5;81H  "
      "\x1b[6;81H  "
      "\x1b[7;81H  "
      "\x1b[8;81H  "
      "\x1b[9;81H  "
      "\x1b[10;81H  "
      "\x1b[11;81H  "
      "\x1b[12;81H  "
      "\x1b[13;81H  "
      "\x1b[14;81H  "
      "\x1b[15;81H  "
      "\x1b[16;81H  "
      "\x1b[17;81H  "
      "\x1b[18;81H  "
      "\x1b[19;81H  "
      "\x1b[20;81H  "
      "\x1b[21;81H  "
      "\x1b[22;81H  "
      "\x1b[23;81H  "
      "\x1b[24;81H  "
      "\x1b[25;81H  "
      "\x1b[26;1H\x1b[K\x1b[27d\x1b[K",
      "\x1b[1;81H\x1b[37m\x1b[44m  "
      "\x1b[2;81H  "
      "\x1b[3;81H  "
      "\x1b[4;81H  "
      "\x1b[5;81H  "
      "\x1b[6;81H  "
      "\x1b[7;81H  "
      "\x1b[8;81H  "
      "\x1b[9;81H  "
      "\x1b[10;81H  "
      "\x1b[11;81H  "
      "\x1b[12;81H  "
      "\x1b[13;81H  "
      "\x1b[14;81H  "
      "\x1b[15;81H  "
      "\x1b[16;81H  "
      "\x1b[17;81H  "
      "\x1b[18;81H  "
      "\x1b[19;81H  "
      "\x1b[20;81H  "
      "\x1b[21;81H  "
      "\x1b[22;81H  "
      "\x1b[23;81H  "
      "\x1b[24;81H  "
      "\x1b[25;81H  "
      "\x1b[26;1H\x1b[K\x1b[27d\x1b[K",
      "\x1b[1d\x1b[37m\x1b[44m  "
      "\x1b[2;81H  "
      "\x1b[3;81H  "
      "\x1b[4;81H  "
      "\x1b[5;81H  "
      "\x1b[6;81H  "
      "\x1b[7;81H  "
      "\x1b[8;81H  "
      "\x1b[9;81H  "
      "\x1b[10;81H  "
      "\x1b[11;81H  "
      "\x1b[12;81H  "
      "\x1b[13;81H  "
      "\x1b[14;81H  "
      "\x1b[15;81H  "
      "\x1b[16;81H  "
      "\x1b[17;81H  "
      "\x1b[18;81H  "
      "\x1b[19;81H  "
      "\x1b[20;81H  "
      "\x1b[21;81H  "
      "\x1b[22;81H  "
      "\x1b[23;81H  "
      "\x1b[24;81H  "
      "\x1b[25;81H  "
      "\x1b[26;1H                                                                                  "
      "\x1b[27;1H                                                                                 "
      " ",
      "\x1b[1d\x1b[m\x0f\x1b[37m\x1b[44m  "
      "\x1b[2;81H  "
      "\x1b[3;81H  "
      "\x1b[4;81H  "
      "\x1b[5;81H  "
      "\x1b[6;81H  "
      "\x1b[7;81H  "
      "\x1b[8;81H  "
      "\x1b[9;81H  "
      "\x1b[10;81H  "
      "\x1b[11;81H  "
      "\x1b[12;81H  "
      "\x1b[13;81H  "
      "\x1b[14;81H  "
      "\x1b[15;81H  "
      "\x1b[16;81H  "
      "\x1b[17;81H  "
      "\x1b[18;81H  "
      "\x1b[19;81H  "
      "\x1b[20;81H  "
      "\x1b[21;81H  "
      "\x1b[22;81H  "
      "\x1b[23;81H  "
      "\x1b[24;81H  "
      "\x1b[25;81H  "
      "\x1b[26;1H                                                                                  "
      "\x1b[27;1H                                                                                 "
      " ",
      "\x1b[1;81H\x1b[37m\x1b[44m  "
      "\x1b[2;81H  "
      "\x1b[3;81H  "
      "\x1b[4;81H  "
      "\x1b[5;81H  "
      "\x1b[6;81H  "
      "\x1b[7;81H  "
      "\x1b[8;81H  "
      "\x1b[9;81H  "
      "\x1b[10;81H  "
      "\x1b[11;81H  "
      "\x1b[12;81H  "
      "\x1b[13;81H  "
      "\x1b[14;81H  "
      "\x1b[15;81H  "
      "\x1b[16;81H  "
      "\x1b[17;81H  "
      "\x1b[18;81H  "
      "\x1b[19;81H  "
      "\x1b[20;81H  "
      "\x1b[21;81H  "
      "\x1b[22;81H  "
      "\x1b[23;81H  "
      "\x1b[24;81H  "
      "\x1b[25;81H  "
      "\x1b[26;1H\x1b[K\x1b[27d\x1b[K",
      "\x1b[80C\x1b[m\x0f  "
      "\x1b[2;81H  "
      "\x1b[3;81H  "
      "\x1b[4;81H  "
      "\x1b[5;81H  "
      "\x1b[6;81H  "
      "\x1b[7;81H  "
      "\x1b[8;81H  "
      "\x1b[9;81H  "
      "\x1b[10;81H  "
      "\x1b[11;81H  "
      "\x1b[12;81H  "
      "\x1b[13;81H  "
      "\x1b[14;81H  "
      "\x1b[15;81H  "
      "\x1b[16;81H  "
      "\x1b[17;81H  "
      "\x1b[18;81H  "
      "\x1b[19;81H  "
      "\x1b[20;81H  "
      "\x1b[21;81H  "
      "\x1b[22;81H  "
      "\x1b[23;81H  "
      "\x1b[24;81H  "
      "\x1b[25;81H  "
      "\x1b[26;1H\x1b[K"
      "\x1b[27;1H\x1b[K\x1b[H"}},
    {"terminal too small",
     24,
     80,
     false,
     [](Frame&) {},
     {"\x1b(B\x1b[m\x1b[H\x1b[2JThis program needs a terminal of at least 80 columns and 25 rows; "
      "this one has"
      "\x1b[2;1H80 columns and 24 rows. Please enlarge the window: the program carries on as"
      "\x1b[3;1Hsoon as it fits.\x1b[?25l",
      "\x1b(B\x1b[m\x1b[H\x1b[2JThis program needs a terminal of at least 80 columns and 25 rows; "
      "this one has"
      "\x1b[2;1H80 columns and 24 rows. Please enlarge the window: the program carries on as"
      "\x1b[3;1Hsoon as it fits.\x1b[?25l",
      "\x1b[m\x0f\x1b[H\x1b[JThis program needs a terminal of at least 80 columns and 25 rows; "
      "this one has"
      "\x1b[2;1H80 columns and 24 rows. Please enlarge the window: the program carries on as"
      "\x1b[3;1Hsoon as it fits.\x1b[?25l",
      "\x1b[m\x0f\x1b[H\x1b[JThis program needs a terminal of at least 80 columns and 25 rows; "
      "this one has"
      "\x1b[2;1H80 columns and 24 rows. Please enlarge the window: the program carries on as"
      "\x1b[3;1Hsoon as it fits.\x1b[?25l",
      "\x1b[m\x0f\x1b[H\x1b[JThis program needs a terminal of at least 80 columns and 25 rows; "
      "this one has"
      "\x1b[2;1H80 columns and 24 rows. Please enlarge the window: the program carries on as"
      "\x1b[3;1Hsoon as it fits.\x1b[?25l\x1b[?1c",
      "\x1b[m\x0f\x1b[H\x1b[JThis program needs a terminal of at least 80 columns and 25 rows; "
      "this one has"
      "\x1b[2;1H80 columns and 24 rows. Please enlarge the window: the program carries on as"
      "\x1b[3;1Hsoon as it fits."}},
};

TEST(ScreenDiff, BytesOfEachFrameInEachTerminalType) {
  for (const Case& c : kCases) {
    for (int t = 0; t < kTypes; ++t) {
      SCOPED_TRACE(std::string(c.name) + " on " + kTerminals[t].first);
      // A new object for each case and type, since it carries over what the terminal shows. A
      // shared one would make the bytes depend on the cases before.
      ScreenDiff diff(kTerminals[t].second, glyphs());
      const Frame base = baseFrame();
      // The result is dropped: the call serves to make the base frame the known screen. Without it
      // the next call draws everything, which is what the cases with fromBase false are after.
      if (c.fromBase) diff.frame(base, c.lines, c.cols);
      Frame next = base;
      c.change(next);
      EXPECT_EQ(diff.frame(next, c.lines, c.cols), c.bytes[t]);
      // The same frame once more finds nothing to send.
      EXPECT_EQ(diff.frame(next, c.lines, c.cols), "");
    }
  }
}

// A run of like cells goes as one character and a repeat only when that character is a printable
// one of a single byte, on every type that repeats: line drawing, blocks and symbols are written
// out.
TEST(ScreenDiff, OnlyPrintableSingleByteCharactersAreRepeated) {
  // 0x10 and the last two are below 0x80, yet their glyphs are not ASCII: ► takes three bytes in
  // UTF-8. So the value of the byte alone cannot decide whether it may be repeated.
  const struct {
    unsigned char ch;
    bool repeated;
  } cases[] = {{'=', true},   {'a', true},   {0xCD, false}, {0xC4, false},
               {0xDB, false}, {0x10, false}, {0x7F, false}, {0x01, false}};
  int typesThatRepeat = 0;
  for (const auto& [type, caps] : kTerminals) {
    // Types without rep have nothing to look for; an empty search string would also be found
    // everywhere.
    if (caps.rep.empty()) continue;
    ++typesThatRepeat;
    // For 'x' and 40 the capability gives "x\x1b[39b", one character and 39 repeats. Dropping the
    // x leaves the part that is alike for each character, so one search string serves the whole
    // list.
    const std::string repeat = terminal::expandParameters(caps.rep, {'x', 40}).substr(1);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(type) + ", byte " + std::to_string(c.ch));
      ScreenDiff diff(caps, glyphs());
      Frame f;
      // Columns 11 to 50 are 40 cells, the same number as in the search string above; the two must
      // be changed together.
      for (int col = 11; col <= 50; ++col) f.at(5, col) = {c.ch, 0x07};
      EXPECT_EQ(diff.frame(f, platform::kRows, platform::kCols).find(repeat) != std::string::npos,
                c.repeated);
    }
  }
  // Keeps the test from passing with nothing checked, should the table lose its rep entries.
  EXPECT_GT(typesThatRepeat, 0);
}

using testing_support::TerminalEmulator;

// How the terminal of a type of the table behaves: the multiplexers (tmux 3.3, screen) repeat
// no character of several UTF-8 bytes.
TerminalEmulator::Behaviour behaviourOf(const TerminalCapabilities& caps) {
  // The first value says whether erasing takes the background colour, the second whether
  // characters of several bytes can be repeated. In this table keepsRowsToLastWrite marks just the
  // multiplexers, so it serves for the second too: vt100 gives false and true, tmux-256color true
  // and false.
  return {caps.erasesInColour, !caps.keepsRowsToLastWrite};
}

// Replayed on each terminal type, every frame that fits leaves the cursor where the program put
// it whenever the cursor can be seen: when the program shows it, and always on a type that
// cannot hide it (vt100 has no civis), where it would otherwise stay beside the last change.
TEST(ScreenDiff, CursorEndsWhereTheProgramPutsItWheneverItCanBeSeen) {
  for (const Case& c : kCases) {
    // Leaves out the case of the small terminal, where a notice is shown in place of the frame and
    // the frame's cursor means nothing.
    if (c.lines < platform::kRows || c.cols < platform::kCols) continue;
    for (int t = 0; t < kTypes; ++t) {
      SCOPED_TRACE(std::string(c.name) + " on " + kTerminals[t].first);
      const TerminalCapabilities& caps = kTerminals[t].second;
      // The first place is the home corner, which has a short sequence of its own; the second lies
      // away from the cells that the cases change.
      for (const auto& [row, col] : {std::pair{1, 1}, std::pair{18, 42}}) {
        ScreenDiff diff(caps, glyphs());
        TerminalEmulator terminal(c.lines, c.cols, behaviourOf(caps));
        Frame base = baseFrame();
        // Set before the copy is made, so that a change which places the cursor itself has the
        // last word.
        base.cursorRow = row;
        base.cursorCol = col;
        // The emulator must see the base frame as well. Otherwise the diff would count on cells
        // that this terminal never received.
        if (c.fromBase) terminal.feed(diff.frame(base, c.lines, c.cols));
        Frame next = base;
        c.change(next);
        terminal.feed(diff.frame(next, c.lines, c.cols));
        // A hidden cursor may stay wherever the last write left it. With civis empty the check
        // goes on, whatever the frame asks for.
        if (!next.cursorVisible && !caps.civis.empty()) continue;
        EXPECT_EQ(terminal.row(), next.cursorRow);
        EXPECT_EQ(terminal.col(), next.cursorCol);
      }
    }
  }
}

// How a terminal shows an attribute byte in a colour mode: terminal colour numbers, -1 none.
TerminalEmulator::Pen shownPen(unsigned char attr, terminal::ColorMode mode) {
  const terminal::CellStyle s = terminal::cellStyle(attr, mode);
  // The colours start as none and stay so without a colour mode, where only bold, blinking and
  // reverse tell cells apart.
  TerminalEmulator::Pen p{-1, -1, s.bold, s.blink, s.reverse};
  if (mode == terminal::ColorMode::Sixteen) {
    // The pair is background * 16 + foreground. For 0x4E that is 4 * 16 + 14 = 78: 78 % 16 = 14
    // becomes terminal colour 11, and 78 / 16 = 4 becomes 1.
    p.fg = terminal::terminalColor(s.pair % 16);
    p.bg = terminal::terminalColor(s.pair / 16);
  } else if (mode == terminal::ColorMode::Eight) {
    // With eight colours the bright bit has moved into bold, so 0x4E is pair 4 * 8 + 6 = 38:
    // foreground 6 becomes 3, and background 4 becomes 1.
    p.fg = terminal::terminalColor(s.pair % 8);
    p.bg = terminal::terminalColor(s.pair / 8);
  }
  return p;
}

// The cells of the emulated terminal that do not look like the frame: a blank shows only its
// background, everything else its character, colours and attributes. Past the 25x80 screen the
// border colour shows.
std::string differences(const TerminalEmulator& terminal, const Frame& frame, int lines, int cols,
                        const TerminalCapabilities& caps) {
  // Taken from the capabilities, as these are what the diff is given; a wrong mode here would
  // report each coloured cell.
  const terminal::ColorMode mode = terminal::colorMode(caps);
  const auto glyph = glyphs();
  auto looksLike = [](const TerminalEmulator::Cell& cell, char32_t ch,
                      const TerminalEmulator::Pen& pen) {
    if (cell.ch != ch) return false;
    // On a blank the foreground, bold and blinking do not show, so the diff may write it with
    // whatever it has set, as long as the background fits. If either side is reversed the
    // foreground becomes visible, and the full comparison below applies.
    if (ch == ' ' && !cell.pen.reverse && !pen.reverse) return cell.pen.bg == pen.bg;
    return cell.pen == pen;
  };
  TerminalEmulator::Pen border{-1, -1};
  if (mode == terminal::ColorMode::Sixteen) border.bg = terminal::terminalColor(frame.border);
  // Only three bits of the border colour are left with eight colours: 9 & 7 = 1, the same as plain
  // blue.
  if (mode == terminal::ColorMode::Eight) border.bg = terminal::terminalColor(frame.border & 7);
  std::string report;
  for (int r = 1; r <= lines; ++r) {
    for (int c = 1; c <= cols; ++c) {
      // Rows and columns past the frame must not be looked up in it; they are expected to be
      // blanks in the border's colours.
      const bool inside = r <= platform::kRows && c <= platform::kCols;
      const char32_t ch = inside ? static_cast<char32_t>(glyph[frame.at(r, c).ch]) : U' ';
      const TerminalEmulator::Pen pen = inside ? shownPen(frame.at(r, c).attr, mode) : border;
      const TerminalEmulator::Cell& shown = terminal.at(r, c);
      if (!looksLike(shown, ch, pen))
        report += "row " + std::to_string(r) + " column " + std::to_string(c) + ": U+" +
                  std::to_string(shown.ch) + " in " + std::to_string(shown.pen.fg) + "/" +
                  std::to_string(shown.pen.bg) + ", wanted U+" + std::to_string(ch) + " in " +
                  std::to_string(pen.fg) + "/" + std::to_string(pen.bg) + "\n";
    }
  }
  // A multiplexer that keeps a row only to its last written cell keeps all of it.
  if (caps.keepsRowsToLastWrite)
    for (int r = 1; r <= lines; ++r)
      if (terminal.writtenTo(r) < cols)
        report += "row " + std::to_string(r) + " kept only to column " +
                  std::to_string(terminal.writtenTo(r)) + "\n";
  // What the emulator itself found wrong counts too, so a frame can fail even when its cells came
  // out right.
  for (const std::string& fault : terminal.faults()) report += fault + "\n";
  // An empty string means that the screen matches the frame, and the caller compares with just
  // that.
  return report;
}

// A main menu: a double frame with a spaced title, a box of choices with a pointer, lines of
// text below and a blue pop-up with a shadow over part of it.
Frame menuFrame() {
  Frame f;
  for (auto& c : f.cells) c = {' ', 0x07};
  auto put = [&](int row, int col, const std::string& text, unsigned char attr) {
    // Converts to the code page first, so ► takes one cell and not the three bytes it has in
    // UTF-8.
    for (unsigned char ch : cp437::fromUtf8(text)) f.at(row, col++) = {ch, attr};
  };
  // The rows and columns of the edges are included on both ends. The side lines overwrite the ends
  // of the top and bottom lines, so the corners have to be set last.
  auto box = [&](int top, int left, int bottom, int right, unsigned char attr) {
    for (int c = left; c <= right; ++c) f.at(top, c) = f.at(bottom, c) = {0xCD, attr};
    for (int r = top; r <= bottom; ++r) f.at(r, left) = f.at(r, right) = {0xBA, attr};
    f.at(top, left) = {0xC9, attr};
    f.at(top, right) = {0xBB, attr};
    f.at(bottom, left) = {0xC8, attr};
    f.at(bottom, right) = {0xBC, attr};
  };
  box(1, 1, 3, 80, 0x0F);
  // Letters with a blank between them give many short runs, which are better written through than
  // jumped over.
  put(2, 10, "N o n - P l a y e r   C h a r a c t e r", 0x0F);
  box(5, 20, 21, 66, 0x0F);
  // The ► stands in column 23, which puts the A in column 25, in line with the choices below it.
  put(6, 23, "► A. Cop", 0x0F);
  // Row 7 gives 'A' + 1 = 'B' and row 20 gives 'O', so the list carries on from the A above.
  for (int r = 7; r <= 20; ++r)
    put(r, 25, std::string(1, static_cast<char>('A' + r - 6)) + ". Role", 0x07);
  put(23, 26, "Korvantis NPC Generator 2.0", 0x0E);
  put(24, 31, "Press F1 for Help", 0x0F);
  // Must follow the list and the outer box, because it covers part of both; it clears the area to
  // blue before its own frame and text go in.
  for (int r = 9; r <= 14; ++r)
    for (int c = 40; c <= 75; ++c) f.at(r, c) = {' ', 0x1F};
  box(9, 40, 14, 75, 0x1F);
  put(11, 44, "Save         this", 0x1E);
  // The shadow is one row down and one column right of the pop-up and changes only attributes, so
  // the characters beneath stay. The diff must then resend cells whose character is the same.
  for (int r = 10; r <= 15; ++r) f.at(r, 76).attr = 0x08;
  for (int c = 41; c <= 76; ++c) f.at(15, c).attr = 0x08;
  // A run of blanks that reaches column 80, so it may go as an erase to the end of the line where
  // that takes the colour.
  for (int c = 50; c <= 80; ++c) f.at(22, c).attr = 0x1F;  // blue blanks to the row's end
  // On a terminal of exactly this size, a cursor that wrapped at once after this cell would scroll
  // the screen.
  f.at(25, 80) = {0xDB, 0x8C};                             // a blinking block in the last cell
  return f;
}

// Frames of random runs of a few characters and colours, each changing a random part of the one
// before: long runs, short ones, blanks in several colours, runs up to the last column.
std::vector<Frame> randomFrames(unsigned seed, int count) {
  // This generator's numbers are fixed by the C++ standard, so one seed gives the same frames on
  // every machine.
  std::mt19937 random(seed);
  // Blank is listed twice in eight, as is 0x07 below, so a quarter of the draws give it and blank
  // stretches are common.
  const unsigned char chars[] = {' ', ' ', 0xCD, 0xBA, 'a', 'b', 0xB0, 0x10};
  const unsigned char attrs[] = {0x07, 0x07, 0x0F, 0x1F, 0x70, 0x4E, 0x8C, 0x08};
  // Gives 0 to n - 1, and n must be at least 1. The remainder is used in place of a library
  // distribution, whose results differ between implementations.
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  std::vector<Frame> frames;
  // Starts from the menu, but the menu itself is not put in the list: the first frame returned
  // already carries a change.
  Frame f = menuFrame();
  for (int i = 0; i < count; ++i) {
    const int top = 1 + pick(platform::kRows), left = 1 + pick(platform::kCols);
    // Stays on the screen: with top at 20 of 25 rows, pick(6) adds 0 to 5. With top in the last
    // row it is pick(1), which adds nothing.
    const int bottom = top + pick(platform::kRows - top + 1);
    const int right = left + pick(platform::kCols - left + 1);
    for (int r = top; r <= bottom; ++r) {
      int c = left;
      while (c <= right) {
        // Braces are evaluated from left to right, so the character is drawn before the colour and
        // the series repeats exactly; the arguments of a function call would have no fixed order.
        const platform::Cell cell{chars[pick(8)], attrs[pick(8)]};
        // One run in four may be up to 40 cells long, the others up to 4, and a run is cut off at
        // the right edge of the area. Long runs call for repeats and erasing, short ones for moves
        // and colour changes.
        for (int n = 1 + pick(pick(4) == 0 ? 40 : 4); n > 0 && c <= right; --n) f.at(r, c++) = cell;
      }
    }
    f.cursorVisible = pick(2) == 0;
    f.cursorRow = 1 + pick(platform::kRows);
    f.cursorCol = 1 + pick(platform::kCols);
    // Stores a copy while f goes on changing, so each frame builds on the one before.
    frames.push_back(f);
  }
  return frames;
}

// Every frame of a session, replayed through a terminal of each type, shows on it cell for cell:
// runs repeated or erased, rows ending blank, colours, the border of a larger terminal, the
// cursor. tmux (3.3) does not repeat a character of several UTF-8 bytes whatever type it is given,
// also when the program cannot tell it is inside (TERM=xterm-256color over ssh from a tmux pane,
// no $TMUX): no line-drawing character may be sent as a repeat.
TEST(ScreenDiff, EveryFrameShowsCellForCellOnEveryTerminalType) {
  struct Type {
    std::string name;
    TerminalCapabilities caps;
    TerminalEmulator::Behaviour behaviour;
  };
  std::vector<Type> types;
  for (const auto& [name, caps] : kTerminals) types.push_back({name, caps, behaviourOf(caps)});
  const TerminalCapabilities& xterm = kTerminals[0].second;
  // Stands for an xterm type known to run inside tmux: the diff is told to fill rows to their end,
  // and the emulator repeats no character of several bytes.
  TerminalCapabilities insideTmux = xterm;
  insideTmux.keepsRowsToLastWrite = true;
  types.push_back({"xterm-256color inside tmux", insideTmux, {true, false}});
  // Here the diff gets the plain xterm capabilities while the emulator acts like tmux. What the
  // diff sends must be right without its knowing, except that differences() does not ask for
  // filled rows, as the flag is not set.
  types.push_back({"xterm-256color inside tmux without $TMUX", xterm, {true, false}});
  std::vector<std::pair<std::string, std::vector<Frame>>> sessions;
  // The frames run one after another, so each step also has to undo the change of the case before
  // it, which the byte comparison does not cover.
  std::vector<Frame> cases = {baseFrame()};
  for (const Case& c : kCases) {
    Frame f = baseFrame();
    c.change(f);
    cases.push_back(f);
  }
  sessions.emplace_back("the cases from the base frame", cases);
  // The seed is fixed, so a failure reported for frame i can be met again.
  sessions.emplace_back("the menu, then random changes", randomFrames(7, 40));
  Frame blank;
  Frame bordered = menuFrame();
  // The last step changes the border alone. It shows only on the larger size, where cells lie
  // outside the frame; at 25 by 80 the step has nothing to draw.
  bordered.border = 4;
  sessions.emplace_back("menu, a blank screen, the menu",
                        std::vector{menuFrame(), blank, menuFrame(), bordered});
  for (const auto& [type, caps, behaviour] : types) {
    for (const auto& [name, frames] : sessions) {
      // The second size leaves two rows and three columns around the frame for the border.
      for (const auto& [lines, cols] : {std::pair{25, 80}, std::pair{27, 83}}) {
        SCOPED_TRACE(name + " on " + type + ", " + std::to_string(cols) + "x" +
                     std::to_string(lines));
        // One diff and one emulator for the whole session, so a cell that goes wrong and is not
        // drawn again stays wrong and is found.
        ScreenDiff diff(caps, glyphs());
        TerminalEmulator terminal(lines, cols, behaviour);
        for (size_t i = 0; i < frames.size(); ++i) {
          terminal.feed(diff.frame(frames[i], lines, cols));
          const std::string report = differences(terminal, frames[i], lines, cols, caps);
          // Stops at the first wrong frame, because the later ones build on that screen and would
          // repeat the same report. It ends the whole test, not just this session.
          ASSERT_EQ(report, "") << "frame " << i;
          if (frames[i].cursorVisible || caps.civis.empty()) {
            EXPECT_EQ(terminal.row(), frames[i].cursorRow) << "frame " << i;
            EXPECT_EQ(terminal.col(), frames[i].cursorCol) << "frame " << i;
          }
        }
      }
    }
  }
}

}  // namespace

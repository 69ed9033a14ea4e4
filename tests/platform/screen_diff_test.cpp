// The screen diff on its own: the bytes a frame sends in each terminal type. The capability
// strings of each type are given here as terminfo has them (padding and all), so the cases run
// alike on every machine; the expected bytes are what the terminal backend sent for the same
// frames on a pseudo-terminal, each read through against those strings. Rows and columns count
// from 1.
#include "platform/screen_diff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/cp437.h"

namespace {

using platform::Frame;
using platform::ScreenDiff;
using platform::TerminalCapabilities;

// Feeds whole frames to a ScreenDiff for six terminal types and checks the bytes that come back,
// first against exact strings and then by where they leave the cursor. A case takes the shared
// base frame, makes one change and hands the result to the diff, which remembers the frame,
// attributes and cursor it last sent, so the bytes depend on the calls made before. Both tests
// walk the same table of cases, whose expected strings run parallel to the table of terminals. The
// second test replays the bytes in a small cursor model instead of comparing them.
constexpr int kTypes = 6;

// The position in this table is the index into Case::bytes, so a type added or moved here needs
// the same step in each case. What an entry leaves out shapes its expected bytes: vt100 has no hpa
// and no colours, so it steps along a row with cuf and shows attributes as bold, reverse and
// blink. screen and linux have no cursorStyle, so no shape code follows when their cursor is
// shown. Padding such as $<5> appears in none of the expected bytes.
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
      .colors = 256,
      .erasesInColour = true}},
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
      .colors = 8,
      .erasesInColour = true}},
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
      .colors = 256,
      .erasesInColour = true}},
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
      .colors = 8,
      .erasesInColour = false}},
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
      .colors = 8,
      .erasesInColour = true}},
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
      .colors = -1,
      .erasesInColour = false}},
};

// Builds the table from cell byte to character that each ScreenDiff is given. A cell holding 0xC4
// goes out as ─, which takes three bytes in the expected strings but one column on the screen.
std::array<wchar_t, 256> glyphs() {
  std::array<wchar_t, 256> g{};
  // The counter has to be wider than a byte: an unsigned char would go from 255 back to 0 and the
  // loop would never end.
  for (int b = 0; b < 256; ++b)
    g[b] = static_cast<wchar_t>(cp437::toUnicode(static_cast<unsigned char>(b)));
  return g;
}

// The screen the cases start from: bright white on black, a yellow title, a short line of box
// drawing, text up to the last column of row 4 and a pop-up of black on white.
Frame baseFrame() {
  Frame f;
  // Sets each cell first, so the writes below state only what differs. An attribute holds the
  // foreground in bits 0 to 3, the background in bits 4 to 6 and blink in bit 7. 0x0F is thus
  // bright white on black: codes 97 and 40 with 256 colours, but bold with 37 and 40 where there
  // are only 8, because bold has to supply the brightness.
  for (auto& c : f.cells) c = {' ', 0x0F};
  auto put = [&](int row, int col, const char* text, unsigned char attr) {
    // Neither wraps nor clips, so a text must end by column 80. It copies one byte to one cell,
    // which suits plain ASCII only; the line of box drawing below is therefore set by its code
    // page byte.
    for (; *text; ++text, ++col) f.at(row, col) = {static_cast<unsigned char>(*text), attr};
  };
  // Attribute colours have blue as the lowest bit and red as the third, terminal colours the
  // reverse: 0x0E is bright 6, which becomes 93, or bold and 33 with 8 colours. The twenty
  // characters fill columns 30 to 49 and leave the cursor at 50, so the vt100 bytes step 30
  // columns to reach the blank in column 80.
  put(1, 30, "Non-Player Character", 0x0E);
  for (int col = 1; col <= 8; ++col) f.at(2, col) = {0xC4, 0x0F};  // ─
  // Eleven characters from column 70 end exactly in column 80. This is the one row whose last cell
  // is not blank; in the first frame the other rows send a blank for column 80 even though the
  // screen has just been cleared.
  put(4, 70, "Strength 17", 0x0F);
  // The fill must come before the text in row 11, or it would wipe it out. The pop-up covers
  // columns 20 to 39 and its question columns 24 to 37, which is why the parked cursor case below
  // uses column 38.
  for (int row = 10; row <= 12; ++row) put(row, 20, "                    ", 0x70);
  put(11, 24, "Save this NPC?", 0x70);
  return f;
}

// One change to the base frame and the exact bytes it should cost on each terminal type. The bytes
// are those of the changed frame alone; what the base frame sent beforehand is not part of them.
struct Case {
  const char* name;
  // The size of the terminal, not of the frame. At 27 rows and 82 columns the extra rows and
  // columns are painted as border, and at 24 rows the frame does not fit and a message is sent in
  // its place.
  int lines;
  int cols;
  bool fromBase;  // false: the terminal shows nothing known yet, as after start or a resize
  // A plain function pointer, so the lambdas in the table cannot capture anything. It edits a copy
  // of the base frame in place, and cells it leaves alone should produce no bytes when the base
  // has been sent before.
  void (*change)(Frame&);
  std::array<const char*, kTypes> bytes;  // in the order of kTerminals
};

// In the first frame most types set the base colours, clear, and then write little more than the
// cells that differ from a blank. screen does not erase in the current colour, so a clear would
// leave blanks of the wrong background: it clears first, then sets the colours and writes out all
// 80 columns of each row. vt100 does not erase in colour either, but with no colours to keep, its
// cleared blanks already match and can be skipped.
const Case kCases[] = {
    {"first frame",
     25,
     80,
     false,
     [](Frame&) {},
     {"\x1b(B\x1b[0m\x1b[97m\x1b[40m\x1b[H\x1b[2J\x1b[30G\x1b[93mNon-Player Character\x1b[80G "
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
      "\x1b(B\x1b[0;1m\x1b[37m\x1b[40m\x1b[H\x1b[2J\x1b[30G\x1b[33mNon-Player Character\x1b[80G "
      "\x1b[2;1H\x1b[37m────────\x1b[80G "
      "\x1b[3;80H "
      "\x1b[4;70HStrength 17"
      "\x1b[5;80H "
      "\x1b[6;80H "
      "\x1b[7;80H "
      "\x1b[8;80H "
      "\x1b[9;80H "
      "\x1b[10;20H\x1b(B\x1b[0m\x1b[30m\x1b[47m                    "
      "\x1b[80G\x1b(B\x1b[0;1m\x1b[37m\x1b[40m "
      "\x1b[11;20H\x1b(B\x1b[0m\x1b[30m\x1b[47m    Save this NPC?  "
      "\x1b[80G\x1b(B\x1b[0;1m\x1b[37m\x1b[40m "
      "\x1b[12;20H\x1b(B\x1b[0m\x1b[30m\x1b[47m                    "
      "\x1b[80G\x1b(B\x1b[0;1m\x1b[37m\x1b[40m "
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
      "\x1b[0m\x0f\x1b[97m\x1b[40m\x1b[H\x1b[J\x1b[30G\x1b[93mNon-Player Character\x1b[80G "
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
      "\x1b[0m\x0f\x1b[H\x1b[J\x1b[0;1m\x0f\x1b[37m\x1b[40m                             "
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
      "\x1b[10;1H                   \x1b[0m\x0f\x1b[30m\x1b[47m                    "
      "\x1b[0;1m\x0f\x1b[37m\x1b[40m                                         "
      "\x1b[11;1H                   \x1b[0m\x0f\x1b[30m\x1b[47m    Save this NPC?  "
      "\x1b[0;1m\x0f\x1b[37m\x1b[40m                                         "
      "\x1b[12;1H                   \x1b[0m\x0f\x1b[30m\x1b[47m                    "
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
      "\x1b[0;10;1m\x0f\x1b[37m\x1b[40m\x1b[H\x1b[J\x1b[30G\x1b[33mNon-Player Character\x1b[80G "
      "\x1b[2;1H\x1b[37m────────\x1b[80G "
      "\x1b[3;80H "
      "\x1b[4;70HStrength 17"
      "\x1b[5;80H "
      "\x1b[6;80H "
      "\x1b[7;80H "
      "\x1b[8;80H "
      "\x1b[9;80H "
      "\x1b[10;20H\x1b[0;10m\x0f\x1b[30m\x1b[47m                    "
      "\x1b[80G\x1b[0;10;1m\x0f\x1b[37m\x1b[40m "
      "\x1b[11;20H\x1b[0;10m\x0f\x1b[30m\x1b[47m    Save this NPC?  "
      "\x1b[80G\x1b[0;10;1m\x0f\x1b[37m\x1b[40m "
      "\x1b[12;20H\x1b[0;10m\x0f\x1b[30m\x1b[47m                    "
      "\x1b[80G\x1b[0;10;1m\x0f\x1b[37m\x1b[40m "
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
      "\x1b[25;80H \x1b[?25l\x1b[?1c",
      "\x1b[0m\x0f\x1b[H\x1b[J\x1b[29C\x1b[0;1m\x0fNon-Player Character\x1b[30C "
      "\x1b[2;1H────────\x1b[71C "
      "\x1b[3;80H "
      "\x1b[4;70HStrength 17"
      "\x1b[5;80H "
      "\x1b[6;80H "
      "\x1b[7;80H "
      "\x1b[8;80H "
      "\x1b[9;80H "
      "\x1b[10;20H\x1b[0;7m\x0f                    \x1b[40C\x1b[0;1m\x0f "
      "\x1b[11;20H\x1b[0;7m\x0f    Save this NPC?  \x1b[40C\x1b[0;1m\x0f "
      "\x1b[12;20H\x1b[0;7m\x0f                    \x1b[40C\x1b[0;1m\x0f "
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
      "\x1b[25;80H \x1b[1;1H"}},
    {"identical frame", 25, 80, true, [](Frame&) {}, {"", "", "", "", "", ""}},
    {"one changed cell",
     25,
     80,
     true,
     [](Frame& f) { f.at(5, 10).ch = 'X'; },
     {"\x1b[5;10HX", "\x1b[5;10HX", "\x1b[5;10HX", "\x1b[5;10HX", "\x1b[5;10HX",
      "\x1b[5;10HX\x1b[1;1H"}},
    {"changed run",
     25,
     80,
     true,
     [](Frame& f) {
       // The letters follow from the column: 'a' + 10 is 'k' and 'a' + 14 is 'o', hence klmno.
       // Neighbouring changes need one cup for the whole run, and no attribute codes, since the
       // cells keep 0x0F and the base frame ended in that attribute.
       for (int col = 10; col <= 14; ++col) f.at(5, col).ch = static_cast<unsigned char>('a' + col);
     },
     {"\x1b[5;10Hklmno", "\x1b[5;10Hklmno", "\x1b[5;10Hklmno", "\x1b[5;10Hklmno", "\x1b[5;10Hklmno",
      "\x1b[5;10Hklmno\x1b[1;1H"}},
    {"changes a short and a long gap apart",
     25,
     80,
     true,
     [](Frame& f) {
       // After this letter the cursor stands at column 11. Only the two unchanged blanks in
       // columns 11 and 12 lie before the next change, so the expected bytes write them again
       // instead of moving: two bytes are shorter than any cursor code.
       f.at(6, 10).ch = 'A';
       f.at(6, 13).ch = 'B';
       // From column 14 a jump is shorter than 26 blanks. Types with hpa name the column,
       // \x1b[40G; vt100 has none and steps forward, 14 + 26 = 40, so its bytes hold \x1b[26C.
       f.at(6, 40).ch = 'C';
     },
     {"\x1b[6;10HA  B\x1b[40GC", "\x1b[6;10HA  B\x1b[40GC", "\x1b[6;10HA  B\x1b[40GC",
      "\x1b[6;10HA  B\x1b[40GC", "\x1b[6;10HA  B\x1b[40GC", "\x1b[6;10HA  B\x1b[26CC\x1b[1;1H"}},
    {"row that ends blank",
     25,
     80,
     true,
     [](Frame& f) {
       // Wipes out "Strength 17" up to the last column. The capabilities listed above include no
       // erase to the end of the line, so the expected bytes are eleven blanks, one for each of
       // columns 70 to 80.
       for (int col = 70; col <= 80; ++col) f.at(4, col).ch = ' ';
     },
     {"\x1b[4;70H           ", "\x1b[4;70H           ", "\x1b[4;70H           ",
      "\x1b[4;70H           ", "\x1b[4;70H           ", "\x1b[4;70H           \x1b[1;1H"}},
    {"colour changes",
     25,
     80,
     true,
     [](Frame& f) {
       // Each step forces a different kind of change. 0x0E to 0x1E alters only the background, so
       // 44 is sent alone. 0x1E to 0x70 drops brightness: 256 colours just send 30 and 47, while 8
       // colours must reset through sgr to lose bold and then send both colours again. 0x8C adds
       // blink, and 0x07 after it needs a reset to lose it. On vt100 a background other than black
       // becomes reverse, a bright foreground bold.
       const unsigned char attrs[] = {0x0E, 0x1E, 0x70, 0x8C, 0x07, 0x40};
       for (int i = 0; i < 6; ++i) f.at(7, 1 + i) = {static_cast<unsigned char>('a' + i), attrs[i]};
       // Replaces the letter 'f' from the loop but keeps attribute 0x40. The cell held a blank in
       // the base frame too, so this checks that a blank is sent when only its background changed.
       f.at(7, 6).ch = ' ';       // a blank on red
       // 0x70 and 0x74 differ only in the foreground, black against red. vt100 shows both as
       // reverse, so its expected bytes have nothing at all for row 11, while the colour types
       // send the S again with 31 and 47.
       f.at(11, 24).attr = 0x74;  // one red letter in the pop-up
     },
     {"\x1b[7;1H\x1b[93ma\x1b[44mb\x1b[30m\x1b[47mc\x1b(B\x1b[0;5m\x1b[91m\x1b[40md\x1b(B\x1b["
      "0m\x1b[37m\x1b[40me\x1b[30m\x1b[41m "
      "\x1b[11;24H\x1b[31m\x1b[47mS",
      "\x1b[7;1H\x1b[33ma\x1b[44mb\x1b(B\x1b[0m\x1b[30m\x1b[47mc\x1b(B\x1b[0;1;5m\x1b[31m\x1b["
      "40md\x1b(B\x1b[0m\x1b[37m\x1b[40me\x1b[30m\x1b[41m "
      "\x1b[11;24H\x1b[31m\x1b[47mS",
      "\x1b[7;1H\x1b[93ma\x1b[44mb\x1b[30m\x1b[47mc\x1b[0;5m\x0f\x1b[91m\x1b[40md\x1b[0m\x0f\x1b["
      "37m\x1b[40me\x1b[30m\x1b[41m "
      "\x1b[11;24H\x1b[31m\x1b[47mS",
      "\x1b[7;1H\x1b[33ma\x1b[44mb\x1b[0m\x0f\x1b[30m\x1b[47mc\x1b[0;1;5m\x0f\x1b[31m\x1b[40md\x1b["
      "0m\x0f\x1b[37m\x1b[40me\x1b[30m\x1b[41m "
      "\x1b[11;24H\x1b[31m\x1b[47mS",
      "\x1b[7;1H\x1b[33ma\x1b[44mb\x1b[0;10m\x0f\x1b[30m\x1b[47mc\x1b[0;10;5;1m\x0f\x1b[31m\x1b["
      "40md\x1b[0;10m\x0f\x1b[37m\x1b[40me\x1b[30m\x1b[41m "
      "\x1b[11;24H\x1b[31m\x1b[47mS",
      "\x1b[7;1Ha\x1b[0;1;7m\x0f"
      "b\x1b[0;7m\x0f"
      "c\x1b[0;1;5m\x0f"
      "d\x1b[0m\x0f"
      "e\x1b[0;7m\x0f \x1b[1;1H"}},
    {"underline cursor parked",
     25,
     80,
     true,
     [](Frame& f) {
       // Only the cursor changes, so no cell is written. Even so, the colours of the cell under
       // the cursor are set after moving there: column 38 is still inside the pop-up, which gives
       // black on white, 30 and 47. With cursorStart left as it is, the shape is the underline:
       // cnorm and style 3 where the type has one.
       f.cursorVisible = true;
       f.cursorRow = 11;
       f.cursorCol = 38;
     },
     {"\x1b[11;38H\x1b[30m\x1b[47m\x1b[?12l\x1b[?25h\x1b[3 q",
      "\x1b[11;38H\x1b(B\x1b[0m\x1b[30m\x1b[47m\x1b[?12l\x1b[?25h\x1b[3 q",
      "\x1b[11;38H\x1b[30m\x1b[47m\x1b[34h\x1b[?25h\x1b[3 q",
      "\x1b[11;38H\x1b[0m\x0f\x1b[30m\x1b[47m\x1b[34h\x1b[?25h",
      "\x1b[11;38H\x1b[0;10m\x0f\x1b[30m\x1b[47m\x1b[?25h\x1b[?0c", "\x1b[11;38H\x1b[0;7m\x0f"}},
    {"block cursor in the last cell",
     25,
     80,
     true,
     [](Frame& f) {
       f.cursorVisible = true;
       f.cursorStart = 0;
       // The last cell has attribute 0x0F, the one the base frame ended with, so no colour codes
       // are expected here, unlike in the case before. The cursor has to be addressed anew because
       // the base frame's last blank went into this very cell.
       f.cursorRow = 25;
       f.cursorCol = 80;
     },
     {"\x1b[25;80H\x1b[?12;25h\x1b[1 q", "\x1b[25;80H\x1b[?12;25h\x1b[1 q",
      "\x1b[25;80H\x1b[34l\x1b[1 q", "\x1b[25;80H\x1b[34l", "\x1b[25;80H\x1b[?25h\x1b[?8c",
      "\x1b[25;80H"}},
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
      "\x1b[26;1H                                                                                  "
      "\x1b[27;1H                                                                                 "
      " ",
      "\x1b[1;81H\x1b(B\x1b[0m\x1b[37m\x1b[44m  "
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
      "\x1b[26;1H                                                                                  "
      "\x1b[27;1H                                                                                 "
      " ",
      "\x1b[1;81H\x1b[0m\x0f\x1b[37m\x1b[44m  "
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
      "\x1b[1;81H\x1b[0;10m\x0f\x1b[37m\x1b[44m  "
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
      "\x1b[80C\x1b[0m\x0f  "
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
      " \x1b[1;1H"}},
    {"terminal too small",
     24,
     80,
     false,
     [](Frame&) {},
     {"\x1b(B\x1b[0m\x1b[H\x1b[2JThis program needs a terminal of at least 80 columns and 25 rows; "
      "this one has"
      "\x1b[2;1H80 columns and 24 rows. Please enlarge the window: the program carries on as"
      "\x1b[3;1Hsoon as it fits.\x1b[?25l",
      "\x1b(B\x1b[0m\x1b[H\x1b[2JThis program needs a terminal of at least 80 columns and 25 rows; "
      "this one has"
      "\x1b[2;1H80 columns and 24 rows. Please enlarge the window: the program carries on as"
      "\x1b[3;1Hsoon as it fits.\x1b[?25l",
      "\x1b[0m\x0f\x1b[H\x1b[JThis program needs a terminal of at least 80 columns and 25 rows; "
      "this one has"
      "\x1b[2;1H80 columns and 24 rows. Please enlarge the window: the program carries on as"
      "\x1b[3;1Hsoon as it fits.\x1b[?25l",
      "\x1b[0m\x0f\x1b[H\x1b[JThis program needs a terminal of at least 80 columns and 25 rows; "
      "this one has"
      "\x1b[2;1H80 columns and 24 rows. Please enlarge the window: the program carries on as"
      "\x1b[3;1Hsoon as it fits.\x1b[?25l",
      "\x1b[0;10m\x0f\x1b[H\x1b[JThis program needs a terminal of at least 80 columns and 25 rows; "
      "this one has"
      "\x1b[2;1H80 columns and 24 rows. Please enlarge the window: the program carries on as"
      "\x1b[3;1Hsoon as it fits.\x1b[?25l\x1b[?1c",
      "\x1b[0m\x0f\x1b[H\x1b[JThis program needs a terminal of at least 80 columns and 25 rows; "
      "this one has"
      "\x1b[2;1H80 columns and 24 rows. Please enlarge the window: the program carries on as"
      "\x1b[3;1Hsoon as it fits."}},
};

TEST(ScreenDiff, BytesOfEachFrameInEachTerminalType) {
  for (const Case& c : kCases) {
    for (int t = 0; t < kTypes; ++t) {
      SCOPED_TRACE(std::string(c.name) + " on " + kTerminals[t].first);
      // A diff carries what it has sent from one frame to the next, so each pair of case and
      // terminal needs a new one. Sharing it would make the expected bytes depend on the order of
      // the table.
      ScreenDiff diff(kTerminals[t].second, glyphs());
      const Frame base = baseFrame();
      // Sent only to give the diff a known screen; its bytes are dropped. Without this call the
      // frame below would be treated as the first one, with a clear and a full redraw in place of
      // the few changed cells.
      if (c.fromBase) diff.frame(base, c.lines, c.cols);
      Frame next = base;
      c.change(next);
      // The terminal size is the same as for the base frame, so the bytes reflect the change to
      // the frame alone and not a resize.
      EXPECT_EQ(diff.frame(next, c.lines, c.cols), c.bytes[t]);
      // The same frame once more finds nothing to send.
      EXPECT_EQ(diff.frame(next, c.lines, c.cols), "");
    }
  }
}

// Where the cursor of a terminal ends after bytes of the kinds the diff sends: cursor addressing
// (cup, hpa, cuf), text, and codes that do not move it. 0 where a column is unknown (text written
// into the last column leaves the terminal waiting to wrap).
struct CursorReplay {
  // Zero means not known yet. A first frame begins with a clear, whose \x1b[H sets both to 1, so
  // text and forward steps that come later have a starting point.
  int row = 0, col = 0;

  // Walks the bytes once and moves the model for each code or character. Control bytes without a
  // branch here, such as the 0x0f that ends some attribute strings, leave the cursor alone.
  void feed(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
      // Made unsigned because the bytes of ─ are above 0x7f; where char is signed they would be
      // negative and fail the test for printable text below.
      const unsigned char b = static_cast<unsigned char>(bytes[i]);
      if (b == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == '[') {
        // Looks for the byte that ends the sequence, which lies between 0x40 and 0x7e; digits,
        // semicolons, '?' and blanks are all lower. For \x1b[5;10H the parameters are "5;10" and
        // the final byte is H.
        size_t end = i + 2;
        while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7e)) ++end;
        // A sequence cut off by the end of the bytes is passed on with final byte 0, which matches
        // no movement.
        csi(bytes.substr(i + 2, end - i - 2), end < bytes.size() ? bytes[end] : 0);
        // Stops on the final byte, and the loop's own step then moves past it; otherwise the H or
        // m would be counted as text.
        i = end;
      } else if (b == 0x1b) {
        // Together with the loop's step this passes three bytes.
        i += 2;  // a character set choice such as ESC ( B
      } else if (b == '\r') {
        col = 1;
      } else if (b >= 0x20 && (b & 0xc0) != 0x80) {  // a character's first byte
        // An unknown column stays unknown until a code addresses it. Only first bytes are counted,
        // so the eight ─ of row 2 take 24 bytes but move the column from 1 to 9.
        if (col > 0) col = col == platform::kCols ? 0 : col + 1;
      }
    }
  }

 private:
  // Applies one sequence to the position. Codes for colours, clearing and modes fall through all
  // the branches below and change nothing.
  void csi(const std::string& params, char final) {
    // Leaves out private modes such as ?25h and the cursor shape, whose parameter ends in a blank,
    // as in "3 q".
    if (!params.empty() && (params[0] == '?' || params.back() == ' ')) return;
    // A missing or zero parameter counts as 1, as terminals read it, so \x1b[H goes to row 1,
    // column 1. atoi stops at the semicolon and thus reads only the first number.
    const int first = params.empty() ? 1 : std::max(std::atoi(params.c_str()), 1);
    const size_t semi = params.find(';');
    const int second = semi == std::string::npos ? 1 : std::max(std::atoi(&params[semi + 1]), 1);
    if (final == 'H') {
      row = first;
      col = second;
    } else if (final == 'G') {
      col = first;
    } else if (final == 'C' && col > 0) {
      // Relative, so it needs a known column. In the vt100 first frame the clear leaves column 1
      // and \x1b[29C makes it 30, where the title starts.
      col += first;
    }
  }
};

// Replayed on each terminal type, every frame that fits leaves the cursor where the program put
// it whenever the cursor can be seen: when the program shows it, and always on a type that
// cannot hide it (vt100 has no civis), where it would otherwise stay beside the last change.
TEST(ScreenDiff, CursorEndsWhereTheProgramPutsItWheneverItCanBeSeen) {
  for (const Case& c : kCases) {
    // Here the diff sends the message about the size instead of the frame, and the program's
    // cursor has no place on the screen.
    if (c.lines < platform::kRows || c.cols < platform::kCols) continue;
    for (int t = 0; t < kTypes; ++t) {
      SCOPED_TRACE(std::string(c.name) + " on " + kTerminals[t].first);
      const TerminalCapabilities& caps = kTerminals[t].second;
      // Two positions, because a diff that simply sent the cursor home after each frame would pass
      // with the first and fail with the second.
      for (const auto& [row, col] : {std::pair{1, 1}, std::pair{18, 42}}) {
        // The diff and the replay start together with nothing known and must see the same bytes
        // from then on.
        ScreenDiff diff(caps, glyphs());
        CursorReplay terminal;
        Frame base = baseFrame();
        // Set on the base frame, so the changed copy inherits it. The two cursor cases overwrite
        // it, which is why the checks below read the position from next and not from row and col.
        base.cursorRow = row;
        base.cursorCol = col;
        // These bytes count here, unlike in the test above. An identical frame sends nothing and
        // leaves the cursor where the base frame put it, and the vt100 border case opens with
        // \x1b[80C, a step from wherever the base frame ended.
        if (c.fromBase) terminal.feed(diff.frame(base, c.lines, c.cols));
        Frame next = base;
        c.change(next);
        terminal.feed(diff.frame(next, c.lines, c.cols));
        // A hidden cursor may rest anywhere. vt100 has an empty civis and so is checked in each
        // case that fits.
        if (!next.cursorVisible && !caps.civis.empty()) continue;
        EXPECT_EQ(terminal.row, next.cursorRow);
        EXPECT_EQ(terminal.col, next.cursorCol);
      }
    }
  }
}

}  // namespace

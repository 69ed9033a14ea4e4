// Reading and creating Korva.cfg.
#include "shell/configuration.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/fixed_clock.h"
#include "support/test_support.h"

using testing_support::ChangeDir;
using testing_support::TempDir;

namespace {

// Members are built in the order declared: the temporary folder must exist before cd enters it,
// and clock must be there before plat takes it. ReadConfiguration gets no path, so it is the
// change of folder that leads it to this Korva.cfg.
struct Config {
  TempDir dir;
  ChangeDir cd{dir.path()};
  testing_support::FixedClock clock;
  platform::Platform plat{platform::realFileSystem(), clock};
  shell::Settings settings;
  // Each starting colour differs from its default (15, 15, 0, 0, 7), so a check for the defaults
  // cannot pass on values the read left untouched.
  console::ColorSet colors{1, 2, 3, 4, 5};
  std::array<std::string, 14> buffers;

  void write(const std::string& bytes) {
    // The stream is a temporary that closes at the end of the statement, so the bytes are written
    // out before read() opens the file.
    std::ofstream(dir.file("Korva.cfg"), std::ios::binary) << bytes;
  }
  void read() { shell::ReadConfiguration(plat.files, settings, colors, buffers); }
  std::string file() {
    std::ifstream in(dir.file("Korva.cfg"), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

// Builds a 512-byte record: five three-character colours from offset 0, the drive at 15, ten
// groups of seven three-character printer codes from 42 to 251, then the two switches. Colours
// must not exceed 15 characters, or the drive overwrites the sixteenth.
std::string record(const std::string& colours, char drive, const std::string& codes = "",
                   char graphics = ' ', char strike = ' ') {
  std::string r(512, ' ');
  r.replace(0, colours.size(), colours);
  r[15] = drive;
  r.replace(42, codes.size(), codes);
  r[252] = graphics;
  r[253] = strike;
  return r;
}

}  // namespace

TEST(Configuration, CreatesTheDefaultFileByteForByte) {
  Config c;
  c.read();
  std::string expected(512, ' ');
  expected.replace(0, 15, " 15 15 0  0  7 ");
  EXPECT_EQ(c.file(), expected);
  EXPECT_EQ(c.colors.text, 15);
  EXPECT_EQ(c.colors.accent, 15);
  EXPECT_EQ(c.colors.back, 0);
  EXPECT_EQ(c.colors.popupText, 0);
  EXPECT_EQ(c.colors.popupBack, 7);
  EXPECT_EQ(c.settings.dataPath, "");
  // The read that creates the file leaves the codes empty; only reading a stored record yields
  // seven bytes per group.
  EXPECT_EQ(c.settings.printerCodes[1], "");
  // The created file reads back as no drive, zero printer codes and switches off.
  shell::Settings again;
  shell::ReadConfiguration(c.plat.files, again, c.colors, c.buffers);
  EXPECT_EQ(again.dataPath, "");
  EXPECT_EQ(again.printerCodes[1], std::string(7, '\0'));
  EXPECT_NE(again.printerGraphics, "Y");
  EXPECT_NE(again.printerDoubleStrike, "Y");
  EXPECT_EQ(c.file(), expected);
}

TEST(Configuration, ReadsAnExistingFile) {
  struct Case {
    std::string colours;
    char drive;
    std::string dataPath;
    console::ColorSet want;
  } cases[] = {
      {" 9 14  1  0  7 ", 'D', "D:\\", {9, 14, 1, 0, 7}},
      {"   14  1  0  7 ", 'd', "", {0, 14, 1, 0, 7}},    // lower-case drive: current dir
      {"2.6 3  4  5  6 ", '1', "", {3, 3, 4, 5, 6}},     // fractions to the nearest
      {"99 14 20 -1 7 ", ' ', "", {15, 14, 0, 0, 7}},    // out of range: defaults
      {"31  2 15  0  7 ", '\0', "", {31, 2, 15, 0, 7}},  // blinking text, bright back
  };
  for (const auto& k : cases) {
    Config c;
    c.write(record(k.colours, k.drive));
    c.read();
    EXPECT_EQ(c.settings.dataPath, k.dataPath) << k.colours;
    EXPECT_EQ(c.colors.text, k.want.text) << k.colours;
    EXPECT_EQ(c.colors.accent, k.want.accent) << k.colours;
    EXPECT_EQ(c.colors.back, k.want.back) << k.colours;
    EXPECT_EQ(c.colors.popupText, k.want.popupText) << k.colours;
    EXPECT_EQ(c.colors.popupBack, k.want.popupBack) << k.colours;
    EXPECT_EQ(c.file(), record(k.colours, k.drive)) << "an existing file is never written";
  }
}

TEST(Configuration, PrinterSequencesAndSwitches) {
  Config c;
  // The 15 blanks fill the five codes left in group 1, so "999" starts group 2 at offset 63. There
  // "999", "  1" and " -5" give 0, 1 and 0.
  c.write(record(" 15 15 0  0  7 ", ' ', "027069" + std::string(15, ' ') + "999  1 -5", 'Y', 'N'));
  c.read();
  // The explicit length 7 is needed because the literal holds zero bytes, where a plain conversion
  // would stop.
  EXPECT_EQ(c.settings.printerCodes[1], std::string("\x1b\x45\0\0\0\0\0", 7));
  // 999 and -5 cannot be sent: they become code 0 like an empty group.
  EXPECT_EQ(c.settings.printerCodes[2], std::string("\0\x01\0\0\0\0\0", 7));
  for (int k = 3; k <= 10; ++k) EXPECT_EQ(c.settings.printerCodes[k], std::string(7, '\0'));
  EXPECT_EQ(c.settings.printerGraphics, "Y");
  EXPECT_EQ(c.settings.printerDoubleStrike, "N");
}

// A file shorter than its record, as a stopped write leaves it, gives the defaults and is
// replaced by the record of a new file; a whole one of any content is kept.
TEST(Configuration, ShortFileIsReplacedByTheDefaults) {
  const std::string own = record(" 9 14  1  0  7 ", 'D');
  // Length alone decides: 256 bytes already hold valid colours, drive and switches, yet the
  // defaults win, as they do at 511.
  for (size_t length : {size_t{0}, size_t{15}, size_t{256}, size_t{511}}) {
    Config c;
    c.write(own.substr(0, length));
    EXPECT_TRUE(shell::ReadConfiguration(c.plat.files, c.settings, c.colors, c.buffers)) << length;
    EXPECT_EQ(c.colors.text, 15) << length;
    EXPECT_EQ(c.colors.back, 0) << length;
    EXPECT_EQ(c.settings.dataPath, "") << length;
    EXPECT_EQ(c.file(), config::freshRecord()) << length;
  }
  Config whole;
  whole.write(own);
  // The result is true when a short file was replaced and false when a whole one was kept.
  EXPECT_FALSE(
      shell::ReadConfiguration(whole.plat.files, whole.settings, whole.colors, whole.buffers));
  EXPECT_EQ(whole.settings.dataPath, "D:\\");
  EXPECT_EQ(whole.file(), own);
}

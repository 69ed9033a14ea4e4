// Damaged Korva.cfg files found by fuzzing the configuration reader.
#include <gtest/gtest.h>

#include <fstream>

#include "shell/configuration.h"
#include "support/fixed_clock.h"
#include "support/test_support.h"

// Three-character fields such as "9E9" hold numbers far beyond an int; they are out of range
// like any other bad value (the conversion used to be undefined behaviour).
TEST(ConfigurationFuzzRegression, HugeNumbersAreOutOfRange) {
  testing_support::TempDir dir;
  testing_support::ChangeDir cd(dir.path());
  std::string record(512, ' ');
  record.replace(0, 15, "9E9 15 0  0 9D9");
  record.replace(42, 6, "9D94E9");
  std::ofstream(dir.file("Korva.cfg"), std::ios::binary) << record;

  testing_support::FixedClock clock;
  platform::Platform plat(platform::realFileSystem(), clock);
  shell::Settings settings;
  console::ColorSet colors;
  std::array<std::string, 14> fields;
  shell::ReadConfiguration(plat.files, settings, colors, fields);
  EXPECT_EQ(colors.text, 15);
  EXPECT_EQ(colors.popupBack, 7);
  EXPECT_EQ(settings.printerCodes[1], std::string(7, '\0'));
}

// Which data file and edition a start of korvaweb serves: the one named, else the one the data
// drive of "Korva.cfg" names, else the edition's file in the working folder.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine_roster.h"

namespace {

namespace fs = std::filesystem;
using korvaweb::chooseDataFile;

// Runs the test in a folder of its own, as its working folder.
class DataFileChoice : public ::testing::Test {
 protected:
  DataFileChoice()
      : was(fs::current_path()),
        folder(fs::temp_directory_path() / ("korvaweb-choice-" + std::to_string(::getpid()))) {
    fs::remove_all(folder);
    fs::create_directories(folder / "drive");
    fs::current_path(folder);
  }
  ~DataFileChoice() override {
    fs::current_path(was);
    fs::remove_all(folder);
    ::unsetenv("KORVA_DRIVE_D");
  }
  fs::path was, folder;
};

TEST_F(DataFileChoice, TheNamedFileTheEditionOfItsNameOrTheOneAskedFor) {
  EXPECT_EQ(chooseDataFile("", "").path, "Kornpc02.dat");
  EXPECT_EQ(chooseDataFile("", "1.0").path, "Kornpc01.dat");
  EXPECT_EQ(chooseDataFile("old/KORNPC01.DAT", "").edition, "1.0");
  // A file of the user's own name needs its edition, as korvanpc asks for it.
  EXPECT_THROW(chooseDataFile("gang.dat", ""), korvaweb::StartError);
  EXPECT_EQ(chooseDataFile("gang.dat", "1.0").edition, "1.0");
  EXPECT_THROW(chooseDataFile("", "3.0"), korvaweb::StartError);
  EXPECT_THROW(chooseDataFile("drive", ""), korvaweb::StartError);
}

TEST_F(DataFileChoice, TheDataDriveOfTheSettingsFile) {
  ASSERT_EQ(std::system(KORVA_KORVACFG " --drive D >/dev/null"), 0);
  try {
    chooseDataFile("", "");
    ADD_FAILURE() << "a drive without its folder is refused";
  } catch (const korvaweb::StartError& e) {
    EXPECT_NE(std::string(e.what()).find("KORVA_DRIVE_D"), std::string::npos) << e.what();
  }
  ::setenv("KORVA_DRIVE_D", (folder / "drive").c_str(), 1);
  EXPECT_EQ(chooseDataFile("", "").path, (folder / "drive" / "Kornpc02.dat").string());
  EXPECT_EQ(chooseDataFile("here.dat", "2.0").path, "here.dat");
}

}  // namespace

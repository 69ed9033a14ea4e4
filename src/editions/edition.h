// What differs between the two editions at program level, as data. Each program's main hands
// one of these to the program; subsystems keep their own edition tables beside their code and
// receive them alongside this description.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "editions/record_layout.h"

namespace editions {

struct Edition {
  std::string_view version;                   // "2.0" / "1.0"
  std::string_view menuTitle;                 // row 23 of the main menu
  std::vector<std::string_view> menuEntries;  // rows 6.. of the main menu
  std::string_view menuLetters;               // "A,B,...,O" for Enter on the pointed entry
  char lastLetter;                            // highest accepted menu letter
  char retrieveLetter;                        // the retrieve/delete entry
  std::string_view dataFile;                  // "Kornpc02.dat"
  std::string_view tempFile;                  // "Kornpc02.tmp"
  std::string_view backupFile;                // previous data file kept by compaction
  std::string_view helpFile;                  // "KORVA02.HL"
  std::string_view printFormName;             // "Korva02"
  std::string_view programName;               // reported on the error analysis screen
  std::string_view processingLine;            // line 2 of the "Please Wait" pop-up
  bool fixedMessageBox;                       // pop-ups with FixedMessageBox / RestoreBlock
  bool trapBeforeConfiguration;  // start-up installs the error trap before reading Korva.cfg
  const RecordLayout& layout;

  int menuFirstRow() const { return 6; }
  int menuLastRow() const { return 5 + static_cast<int>(menuEntries.size()); }
};

extern const Edition kEdition20;
extern const Edition kEdition10;

// A subsystem's own table of the edition: `of10` for edition 1.0, `of20` otherwise.
template <typename Table>
const Table& tableOf(const Edition& edition, const Table& of20, const Table& of10) {
  return &edition == &kEdition10 ? of10 : of20;
}

}  // namespace editions

// The roster port over the engine libraries as they stand (storage, formats, the PDF writer),
// and the choice of the data file a start names.
#pragma once
#include <memory>
#include <stdexcept>
#include <string>

#include "roster_port.h"

namespace korvaweb {

// A data file or edition that cannot be used; its message is for the user.
struct StartError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct DataFileChoice {
  std::string path;
  std::string edition;  // "2.0" or "1.0"
};

// The file given, else the one the data drive of "Korva.cfg" in this folder names (through
// KORVA_DRIVE_<LETTER>), else the edition's file here. The edition is the one asked for, else
// the one whose file name the path has, else 2.0.
DataFileChoice chooseDataFile(const std::string& given, const std::string& edition);

std::unique_ptr<RosterPort> makeEngineRoster(const DataFileChoice& choice);

}  // namespace korvaweb

// Finding the data file a request names: the positional name or --data, else the edition's
// own on the data drive that "Korva.cfg" in this folder sets (through KORVA_DRIVE_<LETTER>, as
// the programs map it) or in this folder; and its edition, from the request or the file's name.
#pragma once
#include <string>

#include "roster/editions.h"

namespace roster {

struct FileRequest {
  std::string edition;       // "" : from the data file's name, else 2.0
  std::string dataFile;      // "" : the edition's data file on the data drive (or here)
  std::string dataOption{};  // --data, the same as dataFile
};

struct ChosenFile {
  const Edition& edition;
  std::string path;
};

// Throws Error for two different files, an edition that does not match the file's name or
// cannot be told, a data drive without a folder, and (`mustExist`, for a request that only
// reads) a file that is not there.
ChosenFile chooseFile(const FileRequest& request, bool mustExist = false);

// The path of a data file as the programs find it: the name as given when it exists, else an
// existing file in the same folder whose name differs only in letter case.
std::string existingSpelling(const std::string& path);

}  // namespace roster

// The data file of a request.
#include "roster/data_files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "config/reader.h"
#include "platform/files.h"
#include "roster/error.h"
#include "text/utf8.h"

namespace roster {
namespace {

// The folder of the data drive that "Korva.cfg" in this folder sets; "" without a file or a
// drive (the data file is then here).
std::string dataDriveFolder() {
  // The name goes through existingSpelling, so the file is found in any letter case. With no such
  // file the name comes back as given, the open fails and the result is "".
  const std::string cfg = existingSpelling(std::string(config::kFileName));
  std::ifstream in(cfg, std::ios::binary);
  if (!in) return "";
  std::string record((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Taken from the length as read: the padding on the next line would hide how much the file
  // really held.
  const bool hasColours = static_cast<long long>(record.size()) >= config::kColourBytes;
  // A short file is filled up with blanks to the full record length; a longer one keeps its
  // length, since the larger of the two sizes is used.
  record.resize(std::max<size_t>(record.size(), config::kRecordLength), ' ');
  const std::string drive = config::decode(record, hasColours).dataPath;
  if (drive.empty()) return "";
  // Only the first character of the setting counts: one that begins with "D" is looked up as D and
  // named KORVA_DRIVE_D in the messages.
  const std::string letter = drive.substr(0, 1);
  const std::string variable = "KORVA_DRIVE_" + letter;
  const platform::DriveMap drives = platform::drivesFromEnvironment();
  const auto it = drives.find(letter[0]);
  // A drive that is set but has no folder ends the request. Falling back to this folder would
  // quietly work on another data file.
  if (it == drives.end())
    throw Error("the data drive " + letter + " of " + cfg + " has no folder: set " + variable +
                " to the folder of the data files (or korvacfg --drive none)");
  std::error_code ec;
  if (!std::filesystem::is_directory(it->second, ec))
    throw Error("the data drive " + letter + " of " + cfg + " is " + variable + "=" + it->second +
                ", a folder that does not exist");
  return it->second;
}

// The edition's data file on the data drive, or in this folder.
std::string defaultDataFile(const Edition& e) {
  const std::string folder = dataDriveFolder();
  const std::string name(e.storage.dataFile);
  return existingSpelling(folder.empty() ? name : (std::filesystem::path(folder) / name).string());
}

}  // namespace

std::string existingSpelling(const std::string& path) {
  std::error_code ec;
  // symlink_status looks at the link itself, so a link whose target is gone still counts as
  // existing and keeps its name.
  if (std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return path;
  const std::filesystem::path p(path);
  const std::string wanted = text::lowerCase(p.filename().string());
  const std::filesystem::path folder = p.parent_path();
  // A bare name has an empty parent, so "." is searched, but the result is joined to the empty
  // folder and stays a bare name. A folder that cannot be opened sets ec and gives no entries.
  for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? "." : folder, ec))
    if (text::lowerCase(entry.path().filename().string()) == wanted)
      return (folder / entry.path().filename()).string();
  // Without a match the path is returned unchanged; whether a missing file matters is left to the
  // caller.
  return path;
}

ChosenFile chooseFile(const FileRequest& request, bool mustExist) {
  const std::string& given = request.dataFile;
  const std::string& dataOption = request.dataOption;
  const std::string& editionOption = request.edition;
  if (!given.empty() && !dataOption.empty() && given != dataOption)
    throw Error("two data files given, " + given + " and --data " + dataOption + "; give one");
  const std::string dataFile = given.empty() ? dataOption : given;
  // The choice is made in a lambda because ChosenFile holds a reference to its edition, which has
  // to be bound when the object is made.
  auto chosen = [&]() -> ChosenFile {
    if (dataFile.empty()) {
      const Edition& e = editionOrFail(editionOption.empty() ? "2.0" : editionOption);
      return {e, defaultDataFile(e)};
    }
    // Null for a name that belongs to no edition. Such a file is accepted only with an edition
    // given; a known name must agree with the edition given.
    const Edition* byName = editionOfFile(dataFile);
    if (!editionOption.empty()) {
      const Edition& e = editionOrFail(editionOption);
      if (byName && byName != &e)
        throw Error(dataFile + " is the data file of edition " +
                    std::string(byName->format.version) + ", not " + editionOption);
      return {e, existingSpelling(dataFile)};
    }
    if (!byName)
      throw Error("cannot tell the edition of " + dataFile +
                  "; name it Kornpc02.dat or Kornpc01.dat, or give --edition");
    return {*byName, existingSpelling(dataFile)};
  }();
  std::error_code ec;
  // A folder is never a data file, empty or not: reading one must not look like no characters.
  if (std::filesystem::is_directory(chosen.path, ec))
    throw Error(chosen.path + " is a folder, not a data file");
  if (mustExist && !std::filesystem::exists(chosen.path, ec))
    throw Error(chosen.path + " does not exist");
  return chosen;
}

}  // namespace roster

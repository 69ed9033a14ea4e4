// The data store over the storage library, with an error trap that turns every fault into a
// ToolError (a lock a running program holds has been waited for by then).
#include "data_store.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "platform/error_table.h"
#include "storage/side_files.h"

namespace korvanpc {
namespace {

class ToolTrap : public platform::ErrorTrap {
 public:
  explicit ToolTrap(std::string path) : path_(std::move(path)) {}

  platform::Recovery HandleRuntimeError(int errorNumber, int) override {
    // errno still holds the failed call's value, as the trap is called right after it: a file
    // size limit is told apart from a full disk, which share their error number.
    const int failure = errno;
    // A lock held by another program shows as permission denied once its wait has run out; a
    // file that can be written is then in use.
    if (errorNumber == platform::err::PermissionDenied && writable())
      throw ToolError(path_ + " is in use by another program; try again when it is done");
    if (errorNumber == platform::err::DiskFull && failure == EFBIG)
      throw ToolError(path_ + ": file size limit reached");
    throw ToolError(path_ + ": " + inWords(errorNumber, failure));
  }

 private:
  bool writable() const {
    std::error_code ec;
    if (std::filesystem::exists(path_, ec)) return ::access(path_.c_str(), R_OK | W_OK) == 0;
    return false;
  }

  std::string path_;
};

// The side files of a data file under a name of the user's own are named after it
// ("gang.dat": "gang.tmp", "gang.bak", "gang.jnl"), so that two data files in one folder never
// share them; the edition's own data file keeps the programs' names.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

// A failure in the words of this system, not the programs' screen messages: the failed call's
// errno, or the error's kind when there is none.
std::string inWords(int errorNumber, int failure) {
  switch (failure) {
    case ENOENT:
    case ENOTDIR:
      return "its folder does not exist";
    case ENOSPC:
    case EDQUOT:
      return "the disk is full";
    case EACCES:
    case EPERM:
      return "permission denied";
    case EROFS:
      return "the file system is read-only";
    case EISDIR:
      return "it is a folder, not a file";
    case 0:
      break;
    default: {
      std::string words = std::strerror(failure);
      if (!words.empty())
        words[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(words[0])));
      return words;
    }
  }
  if (errorNumber == platform::err::DiskFull) return "the disk is full";
  return "cannot read or write it (fault " + std::to_string(errorNumber) + ")";
}

struct DataStore::Parts {
  Parts(const std::string& path, const engine::Edition& edition)
      : trap(path),
        plat(fileSystem, platform::systemClock()),
        layout(edition.layout),
        storageEdition(edition.storage) {
    const std::filesystem::path p(path);
    fileName = p.filename().string();
    // The data file under the name given, in the folder given.
    if (!sameIgnoringCase(fileName, storageEdition.dataFile)) {
      const std::string stem = p.stem().string();
      sideNames = {stem + ".tmp", stem + ".bak", stem + ".jnl"};
      storageEdition.tempFile = sideNames[0];
      storageEdition.backupFile = sideNames[1];
      storageEdition.journalFile = sideNames[2];
    }
    storageEdition.dataFile = fileName;
    const std::string folder = p.parent_path().string();
    dataFile.emplace(plat.files, layout, storageEdition, folder.empty() ? "" : folder + "/");
    plat.trap.install(&trap);
  }

  ToolTrap trap;
  platform::FileSystem fileSystem;
  platform::Platform plat;
  const editions::RecordLayout& layout;
  std::string fileName;
  std::array<std::string, 3> sideNames;
  storage::StorageEdition storageEdition;
  std::optional<storage::DataFile> dataFile;
};

DataStore::DataStore(const std::string& path, const engine::Edition& edition)
    : path_(path), parts_(std::make_unique<Parts>(path, edition)) {}

DataStore::~DataStore() = default;

platform::Platform& DataStore::platform() {
  return parts_->plat;
}

storage::DataFile& DataStore::dataFile() {
  return *parts_->dataFile;
}

bool DataStore::exists() const {
  std::error_code ec;
  return std::filesystem::is_regular_file(path_, ec);
}

// The number of records in a file of `bytes` bytes; a partial record is refused.
int DataStore::recordsIn(long long bytes) const {
  const int length = parts_->layout.recordLength;
  if (bytes % length != 0)
    throw ToolError(path_ + " is not a data file of edition " +
                    std::string(parts_->layout.lastField >= 80 ? "2.0" : "1.0") +
                    ": its size is not a whole number of " + std::to_string(length) +
                    "-byte records");
  return static_cast<int>(bytes / length);
}

int DataStore::count() {
  if (!exists()) return 0;
  platform::RandomFile file(parts_->plat.files, parts_->dataFile->dataName(),
                            parts_->layout.recordLength, platform::RandomFile::Lock::Shared);
  const long long bytes = file.length();
  file.close();
  return recordsIn(bytes);
}

void DataStore::tooMany(int held, long long more) const {
  throw ToolError(path_ + " holds " + std::to_string(held) + " characters; " +
                  std::to_string(more) + " more would pass its limit of " +
                  std::to_string(storage::kHighestRecord));
}

void DataStore::checkRoom(long long more) {
  const int held = count();
  if (held + more > storage::kHighestRecord) tooMany(held, more);
}

int DataStore::forEachRecord(const std::function<void(int, const editions::WorkingRecord&)>& each) {
  const editions::RecordLayout& layout = parts_->layout;
  editions::WorkingRecord record;
  return scanRecords([&](int n, std::string_view bytes) {
    for (int k = 1; k <= 100; ++k)
      if (layout.width(k) > 0)
        record[k].assign(bytes.substr(static_cast<size_t>(layout.fields[k].offset),
                                      static_cast<size_t>(layout.width(k))));
    each(n, record);
  });
}

int DataStore::scanRecords(const std::function<void(int, std::string_view)>& each,
                           std::string* notice) {
  scanned_ = 0;
  if (!exists()) return 0;
  const editions::RecordLayout& layout = parts_->layout;
  const size_t length = static_cast<size_t>(layout.recordLength);
  platform::Files& files = parts_->plat.files;
  const std::string name = parts_->dataFile->dataName();
  // What a write stopped midway left is put right first, as every open of the programs does, so
  // that no half-written character is ever read.
  if (const storage::SidePaths paths =
          storage::sidePaths(files, parts_->storageEdition, name, parts_->dataFile->backupName());
      storage::needsRecovery(files, paths)) {
    platform::RandomFile file(files, name, layout.recordLength,
                              platform::RandomFile::Lock::Exclusive);
    storage::recover(files, file, paths, layout.recordLength);
  }
  platform::RandomFile file(files, name, layout.recordLength, platform::RandomFile::Lock::Shared);
  const int held = recordsIn(file.length());
  const platform::FileStatus status = file.status();
  device_ = status.device;
  inode_ = status.inode;
  // As the programs do: records past the highest one they write are never read, so a huge or
  // sparse file costs no more than a full one.
  const int count = std::min(held, storage::kHighestRecord);
  if (held > count) {
    const std::string words = path_ + " holds " + std::to_string(held) +
                              " records; only the first " + std::to_string(count) +
                              " are read, as the programs do";
    if (notice)
      *notice = words;
    else
      std::cerr << "korvanpc: " << words << "\n";
  }
  // Read in blocks under the one lock, so that a program saving or deleting meanwhile is seen
  // wholly or not at all, and memory stays that of one block.
  std::string block;
  for (int first = 0; first < count; first += kBatch) {
    const int inBlock = std::min(kBatch, count - first);
    file.readAt(1LL * first * layout.recordLength, static_cast<size_t>(inBlock) * length, block);
    for (int i = 0; i < inBlock; ++i)
      each(first + i + 1, std::string_view(block).substr(static_cast<size_t>(i) * length, length));
  }
  file.close();
  scanned_ = count;
  return count;
}

void DataStore::readRecords(const std::vector<int>& numbers,
                            const std::function<void(int, std::string_view)>& each) {
  const int length = parts_->layout.recordLength;
  const size_t size = static_cast<size_t>(length);
  std::string block, run;
  for (size_t from = 0; from < numbers.size(); from += kBatch) {
    const size_t to = std::min(numbers.size(), from + kBatch);
    block.clear();
    {
      platform::RandomFile file(parts_->plat.files, parts_->dataFile->dataName(), length,
                                platform::RandomFile::Lock::Shared);
      const platform::FileStatus status = file.status();
      if (status.device != device_ || status.inode != inode_ || file.length() / length < scanned_)
        throw ToolError(path_ + " changed while it was read; try again");
      // Records in a row are read in one call, straight into the block when they are all.
      for (size_t i = from; i < to;) {
        size_t j = i + 1;
        while (j < to && numbers[j] == numbers[j - 1] + 1) ++j;
        const long long offset = 1LL * (numbers[i] - 1) * length;
        if (i == from && j == to) {
          file.readAt(offset, (j - i) * size, block);
        } else {
          file.readAt(offset, (j - i) * size, run);
          block += run;
        }
        i = j;
      }
      file.close();
    }
    for (size_t i = from; i < to; ++i)
      each(numbers[i], std::string_view(block).substr((i - from) * size, size));
  }
}

void DataStore::checkDisk(long long count) const {
  const int length = parts_->layout.recordLength;
  // A disk that cannot take them all is found before the first is written.
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::absolute(path_, ec).parent_path();
  const auto space = std::filesystem::space(folder, ec);
  const auto needed = static_cast<std::uintmax_t>(count) * static_cast<std::uintmax_t>(length);
  if (!ec && space.available < needed)
    throw ToolError(path_ + ": the disk has room for " +
                    std::to_string(space.available / static_cast<std::uintmax_t>(length)) +
                    " more characters, not " + std::to_string(count));
}

int DataStore::append(const std::vector<editions::WorkingRecord>& records) {
  checkDisk(static_cast<long long>(records.size()));
  // Counted under the file's lock, so a character that a program saves meanwhile is kept too;
  // the records are on the disk before the command reports success.
  int first = 0;
  const bool existed = exists();
  std::error_code ec;
  try {
    if (parts_->dataFile->append(records, first) != storage::Outcome::Full) return first;
  } catch (...) {
    // Opening made the file; what the append wrote is undone, and a file it made goes too.
    if (!existed && std::filesystem::file_size(path_, ec) == 0 && !ec)
      std::filesystem::remove(path_, ec);
    throw;
  }
  tooMany(first - 1, static_cast<long long>(records.size()));
}

int DataStore::append(long long count, const RecordSource& next) {
  checkDisk(count);
  platform::Files& files = parts_->plat.files;
  const storage::DataFile& data = *parts_->dataFile;
  const int length = parts_->layout.recordLength;
  const std::string name = data.dataName();
  auto sides = [&] {
    return storage::sidePaths(files, parts_->storageEdition, name, data.backupName());
  };
  int held = 0;
  const bool existed = exists();
  std::error_code ec;
  try {
    // The storage library's append in steps: recovery first, then under the exclusive lock a
    // journal of the file's length, the records, the flush and the journal's removal. A fault
    // or a signal meanwhile cuts the file back to what it held.
    const storage::SidePaths paths = sides();
    if (storage::needsRecovery(files, paths)) {
      platform::RandomFile file(files, name, length, platform::RandomFile::Lock::Exclusive);
      storage::recover(files, file, sides(), length);
    }
    platform::RandomFile file(files, name, length, platform::RandomFile::Lock::Exclusive);
    held = file.recordCount();
    if (held + count <= storage::kHighestRecord) {
      const long long offset = 1LL * held * length;
      storage::Journal journal(files, file, paths, length, offset, count * length);
      std::string bytes;
      for (long long done = 0; done < count;) {
        const int n = static_cast<int>(std::min<long long>(kBatch, count - done));
        bytes.clear();
        next(bytes, n);
        file.writeAt(offset + done * length, bytes);
        done += n;
      }
      journal.commit();
      file.close();
      return held + 1;
    }
    file.close();
  } catch (...) {
    // Opening made the file; what the append wrote is undone, and a file it made goes too.
    if (!existed && std::filesystem::file_size(path_, ec) == 0 && !ec)
      std::filesystem::remove(path_, ec);
    throw;
  }
  tooMany(held, count);
}

}  // namespace korvanpc

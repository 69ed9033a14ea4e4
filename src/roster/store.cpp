// The store over the storage library, with an error trap of its own that turns every fault
// into an Error (a lock a running program holds has been waited for by then).
#include "roster/store.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/error_table.h"

namespace roster {
namespace {

class StoreTrap : public platform::ErrorTrap {
 public:
  explicit StoreTrap(std::string path) : path_(std::move(path)) {}

  platform::Recovery HandleRuntimeError(int errorNumber, int) override {
    // errno still holds the failed call's value, as the trap is called right after it: a file
    // size limit is told apart from a full disk, which share their error number.
    const int failure = errno;
    // A lock held by another program shows as permission denied once its wait has run out; a
    // file that can be written is then in use.
    if (errorNumber == platform::err::PermissionDenied && writable())
      throw Error(path_ + " is in use by another program; try again when it is done");
    if (errorNumber == platform::err::DiskFull && failure == EFBIG)
      throw Error(path_ + ": file size limit reached");
    throw Error(path_ + ": " + inWords(errorNumber, failure));
  }

 private:
  bool writable() const {
    std::error_code ec;
    if (std::filesystem::exists(path_, ec)) return ::access(path_.c_str(), R_OK | W_OK) == 0;
    return false;
  }

  std::string path_;
};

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
      // A file missing in a folder that is there: another program moved it meanwhile.
      if (errorNumber != platform::err::PathNotFound)
        return "a file it needs went missing while it was used (another program may have "
               "moved it); try again";
      return "its folder does not exist";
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

struct Store::Parts {
  Parts(const std::string& path, const engine::Edition& edition)
      : trap(path),
        plat(fileSystem, platform::systemClock()),
        layout(edition.layout),
        storageEdition(edition.storage) {
    const std::filesystem::path p(path);
    fileName = p.filename().string();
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

  StoreTrap trap;
  platform::FileSystem fileSystem;
  platform::Platform plat;
  const editions::RecordLayout& layout;
  std::string fileName;
  std::array<std::string, 3> sideNames;
  storage::StorageEdition storageEdition;
  std::optional<storage::DataFile> dataFile;
};

Store::Store(const std::string& path, const engine::Edition& edition, Notice notice)
    : path_(path),
      edition_(edition),
      notice_(std::move(notice)),
      parts_(std::make_unique<Parts>(path, edition)) {}

Store::~Store() = default;

platform::Platform& Store::platform() {
  return parts_->plat;
}

storage::DataFile& Store::dataFile() {
  return *parts_->dataFile;
}

bool Store::exists() const {
  std::error_code ec;
  return std::filesystem::is_regular_file(path_, ec);
}

// The number of records in a file of `bytes` bytes; a partial record is refused.
int Store::recordsIn(long long bytes) const {
  const int length = parts_->layout.recordLength;
  if (bytes % length != 0)
    throw Error(path_ + " is not a data file of edition " + std::string(edition_.format.version) +
                ": its size is not a whole number of " + std::to_string(length) + "-byte records");
  return static_cast<int>(bytes / length);
}

int Store::count() {
  if (!exists()) return 0;
  return recordsIn(parts_->dataFile->length());
}

void Store::tooMany(int held, long long more) const {
  throw Error(path_ + " holds " + std::to_string(held) + " characters; " + std::to_string(more) +
              " more would pass its limit of " + std::to_string(storage::kHighestRecord));
}

void Store::checkRoom(long long more) {
  const int held = count();
  if (held + more > storage::kHighestRecord) tooMany(held, more);
}

int Store::forEachRecord(const std::function<void(int, const editions::WorkingRecord&)>& each) {
  editions::WorkingRecord record;
  return scanRecords([&](int n, std::string_view bytes) {
    parts_->dataFile->fieldsOf(bytes, record);
    each(n, record);
  });
}

int Store::scanRecords(const std::function<void(int, std::string_view)>& each,
                       std::string* notice) {
  scanned_ = {};
  kept_.clear();
  if (!exists()) return 0;
  const auto keeping = [&](int n, std::string_view bytes) {
    kept_.append(bytes);
    each(n, bytes);
  };
  using Each = std::function<void(int, std::string_view)>;
  scanned_ = parts_->dataFile->scanRecords(
      keep_ ? Each(keeping) : each, [&](const storage::DataFile::Scan& scan) {
        if (!scan.whole) recordsIn(scan.bytes);
        if (scan.held <= scan.records) return;
        const std::string words = path_ + " holds " + std::to_string(scan.held) +
                                  " records; only the first " + std::to_string(scan.records) +
                                  " are read, as the programs do";
        if (notice)
          *notice = words;
        else if (notice_)
          notice_(words);
      });
  return scanned_.records;
}

void Store::readRecords(const std::vector<int>& numbers,
                        const std::function<void(int, std::string_view)>& each) {
  if (keep_) {
    const size_t length = static_cast<size_t>(parts_->layout.recordLength);
    for (int n : numbers)
      each(n, std::string_view(kept_).substr(static_cast<size_t>(n - 1) * length, length));
    return;
  }
  if (!parts_->dataFile->readRecords(numbers, scanned_, each))
    throw Error(path_ + " changed while it was read; try again");
}

void Store::checkDisk(long long count) const {
  const int length = parts_->layout.recordLength;
  // A disk that cannot take them all is found before the first is written.
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::absolute(path_, ec).parent_path();
  const auto space = std::filesystem::space(folder, ec);
  const auto needed = static_cast<std::uintmax_t>(count) * static_cast<std::uintmax_t>(length);
  if (!ec && space.available < needed)
    throw Error(path_ + ": the disk has room for " +
                std::to_string(space.available / static_cast<std::uintmax_t>(length)) +
                " more characters, not " + std::to_string(count));
}

int Store::append(const std::vector<editions::WorkingRecord>& records, bool* confirmed) {
  checkDisk(static_cast<long long>(records.size()));
  // Counted under the file's lock, so a character that a program saves meanwhile is kept too.
  int first = 0;
  const storage::Outcome outcome = parts_->dataFile->appendNew(records, first);
  if (confirmed) *confirmed = outcome != storage::Outcome::Unconfirmed;
  if (outcome != storage::Outcome::Full) return first;
  tooMany(first - 1, static_cast<long long>(records.size()));
}

int Store::append(long long count, const storage::DataFile::RecordSource& next, bool* confirmed) {
  checkDisk(count);
  int first = 0;
  const storage::Outcome outcome = parts_->dataFile->appendRecords(count, next, first);
  if (confirmed) *confirmed = outcome != storage::Outcome::Unconfirmed;
  if (outcome != storage::Outcome::Full) return first;
  tooMany(first - 1, count);
}

}  // namespace roster

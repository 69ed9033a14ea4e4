// The data store over the storage library, with an error trap that waits briefly for a lock a
// running program holds and turns every other fault into a ToolError.
#include "data_store.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

#include "errors/error_table.h"
#include "quiet_platform.h"

namespace korvanpc {
namespace {

// How long an operation waits for a data file another program holds.
constexpr auto kLockWait = std::chrono::seconds(3);
constexpr auto kLockPoll = std::chrono::milliseconds(50);

class ToolTrap : public platform::ErrorTrap {
 public:
  explicit ToolTrap(std::string path) : path_(std::move(path)) {}

  platform::Recovery HandleRuntimeError(int errorNumber, int) override {
    // errno still holds the failed call's value, as the trap is called right after it: a file
    // size limit is told apart from a full disk, which share their error number.
    const int failure = errno;
    using Clock = std::chrono::steady_clock;
    // A lock held by another program shows as permission denied; a file that can be written
    // is then busy, and is tried again for a while.
    if (errorNumber == platform::err::PermissionDenied && writable()) {
      if (!waitingSince_) waitingSince_ = Clock::now();
      if (Clock::now() - *waitingSince_ < kLockWait) {
        std::this_thread::sleep_for(kLockPoll);
        return platform::Recovery::Retry;
      }
      throw ToolError(path_ + " is held by a running program; try again when it is done");
    }
    if (errorNumber == platform::err::DiskFull && failure == EFBIG)
      throw ToolError(path_ + ": file size limit reached (error " + std::to_string(errorNumber) +
                      ")");
    throw ToolError(path_ + ": " + std::string(errors::lookupError(errorNumber).title) +
                    " (error " + std::to_string(errorNumber) + ")");
  }

  // Called once an operation has succeeded.
  void succeeded() { waitingSince_.reset(); }

 private:
  bool writable() const {
    std::error_code ec;
    if (std::filesystem::exists(path_, ec)) return ::access(path_.c_str(), R_OK | W_OK) == 0;
    return false;
  }

  std::string path_;
  std::optional<std::chrono::steady_clock::time_point> waitingSince_;
};

}  // namespace

struct DataStore::Parts {
  Parts(const std::string& path, const shell::ProgramEdition& programEdition)
      : trap(path),
        con(terminal),
        plat(fileSystem, clock),
        layout(programEdition.layout),
        storageEdition(programEdition.storage) {
    const std::filesystem::path p(path);
    fileName = p.filename().string();
    // The data file under the name given, in the folder given.
    storageEdition.dataFile = fileName;
    const std::string folder = p.parent_path().string();
    dataFile.emplace(plat.files, layout, storageEdition, folder.empty() ? "" : folder + "/");
    plat.trap.install(&trap);
  }

  ToolTrap trap;
  NoScreen terminal;
  console::Console con;
  platform::FileSystem fileSystem;
  StoppedClock clock;
  platform::Platform plat;
  const editions::RecordLayout& layout;
  std::string fileName;
  storage::StorageEdition storageEdition;
  std::optional<storage::DataFile> dataFile;
};

DataStore::DataStore(const std::string& path, const shell::ProgramEdition& edition)
    : path_(path), parts_(std::make_unique<Parts>(path, edition)) {}

DataStore::~DataStore() = default;

platform::Platform& DataStore::platform() {
  return parts_->plat;
}

console::Console& DataStore::console() {
  return parts_->con;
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
  parts_->trap.succeeded();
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
  if (!exists()) return 0;
  const editions::RecordLayout& layout = parts_->layout;
  platform::RandomFile file(parts_->plat.files, parts_->dataFile->dataName(), layout.recordLength,
                            platform::RandomFile::Lock::Shared);
  const long long bytes = file.length();
  const int count = recordsIn(bytes);
  const std::string all = file.readAt(0, static_cast<size_t>(bytes));
  file.close();
  parts_->trap.succeeded();
  editions::WorkingRecord record;
  for (int n = 0; n < count; ++n) {
    const std::string_view bytesOf = std::string_view(all).substr(
        static_cast<size_t>(n) * layout.recordLength, static_cast<size_t>(layout.recordLength));
    for (int k = 1; k <= 100; ++k)
      if (layout.width(k) > 0)
        record[k].assign(bytesOf.substr(static_cast<size_t>(layout.fields[k].offset),
                                        static_cast<size_t>(layout.width(k))));
    each(n + 1, record);
  }
  return count;
}

int DataStore::append(const std::vector<editions::WorkingRecord>& records) {
  const int length = parts_->layout.recordLength;
  // A disk that cannot take them all is found before the first is written.
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::absolute(path_, ec).parent_path();
  const auto space = std::filesystem::space(folder, ec);
  const auto needed =
      static_cast<std::uintmax_t>(records.size()) * static_cast<std::uintmax_t>(length);
  if (!ec && space.available < needed)
    throw ToolError(path_ + ": the disk has room for " +
                    std::to_string(space.available / static_cast<std::uintmax_t>(length)) +
                    " more characters, not " + std::to_string(records.size()));
  // Counted under the file's lock, so a character that a program saves meanwhile is kept too;
  // the records are on the disk before the command reports success.
  int first = 0;
  if (parts_->dataFile->append(records, first) == storage::Outcome::Full)
    tooMany(first - 1, static_cast<long long>(records.size()));
  parts_->trap.succeeded();
  return first;
}

}  // namespace korvanpc

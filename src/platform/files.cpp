// Trapped file operations over the raw FileSystem.
#include "platform/files.h"

#include <fcntl.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

namespace platform {
namespace {

// Turns the program's DOS-style names into real paths and does file work on them, with most
// failures handed to the error trap. Files::resolve comes first in nearly every operation; the raw
// FileSystem calls that follow return negative errno values, which are mapped to error numbers.
// Work given to the trap may run again from its beginning, so each such block must be repeatable.
// RandomFile keeps one descriptor open for reading and writing at offsets, and is registered with
// Files from opening until close.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Gives "." for "x", "/" for "/x" and "a" for "a/x". Callers test this folder to tell a missing
// path from a missing file.
std::string parentOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// How often a locked open is repeated at least while its name keeps designating a newer file.
constexpr int kOpenAttempts = 10;
// How many times the lock wait a holder that keeps changing the file is waited for at most.
constexpr int kProgressWaits = 5;
// How often a busy lock is tried again while it is waited for.
constexpr auto kLockPoll = std::chrono::milliseconds(10);

}  // namespace

// An unset or empty variable leaves its letter out of the map, and resolve then reports that drive
// as not ready.
DriveMap drivesFromEnvironment() {
  DriveMap map;
  for (char c = 'A'; c <= 'Z'; ++c) {
    std::string var = std::string("KORVA_DRIVE_") + c;
    if (const char* v = std::getenv(var.c_str()); v && *v) map[c] = v;
  }
  return map;
}

// Goes up two levels from the running executable: /opt/k/bin/prog gives /opt/k/share/korvantis. If
// the link can't be read the result is empty, and an empty folder turns shippedCopy off.
std::string installedShareFolder() {
  std::error_code e;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", e);
  if (e || self.empty()) return "";
  return (self.parent_path().parent_path() / "share" / "korvantis").string();
}

Files::Files(FileSystem& fs, Trap& trap, DriveMap drives)
    : fs_(fs), trap_(trap), drives_(std::move(drives)) {}

// Success means the name could be turned into a path, not that the file exists; an unmatched name
// comes back as spelled so that it can be created. With C mapped to /srv/c, "c:\DATA\F.DAT"
// becomes /srv/c/DATA/F.DAT. Only the last component is matched without regard to case, so folders
// must be spelled exactly.
int Files::resolve(const std::string& name, std::string& path) const {
  if (name.empty()) return err::BadFilename;
  std::string rest = name;
  std::string dir;
  if (rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]))) {
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(rest[0])));
    auto it = drives_.find(letter);
    if (it == drives_.end()) return err::DiskNotReady;
    dir = it->second;
    rest = rest.substr(2);
    while (!rest.empty() && (rest[0] == '\\' || rest[0] == '/')) rest.erase(0, 1);
  }
  std::replace(rest.begin(), rest.end(), '\\', '/');
  std::string full = dir.empty() ? rest : dir + "/" + rest;
  // Match the last component without regard to letter case when the exact name is absent.
  std::string parent = parentOf(full);
  std::string base = full.substr(full.rfind('/') == std::string::npos ? 0 : full.rfind('/') + 1);
  // Catches names that end in a separator and a drive with nothing after it, such as "C:".
  if (base.empty()) return err::BadFilename;
  path = full;
  // An exact match wins over one that differs in case. Any kind that is not negative counts here,
  // whereas find accepts only kind 0.
  if (fs_.kind(full) >= 0) return 0;
  if (std::string found = nameIgnoringCase(parent, base); !found.empty()) {
    path = (full.find('/') == std::string::npos) ? found : parent + "/" + found;
    return 0;
  }
  // Equal only when the path has no folder part, so a shipped copy never stands in for a name on a
  // mapped drive folder, and a file already present is preferred to it.
  if (full == base) {
    if (std::string shipped = shippedCopy(base); !shipped.empty()) path = shipped;
  }
  return 0;
}

void Files::setShippedFiles(std::string folder, std::vector<std::string> names) {
  shippedFolder_ = std::move(folder);
  shippedNames_ = std::move(names);
}

std::string Files::nameIgnoringCase(const std::string& folder, const std::string& name) const {
  std::vector<std::string> names;
  if (fs_.listDir(folder, names) != 0) return "";
  // Sorting makes the choice repeatable when several names differ only in case: DATA.TXT is taken
  // before data.txt, whatever order the folder lists them in.
  std::sort(names.begin(), names.end());
  for (const auto& n : names)
    if (sameIgnoringCase(n, name)) return n;
  return "";
}

// Only names on the shipped list are looked for, so other files in that folder stay out of reach.
// An empty result means there is no usable copy.
std::string Files::shippedCopy(const std::string& name) const {
  if (shippedFolder_.empty() ||
      std::none_of(shippedNames_.begin(), shippedNames_.end(),
                   [&](const std::string& n) { return sameIgnoringCase(n, name); }))
    return "";
  std::string path = shippedFolder_ + "/" + name;
  if (fs_.kind(path) != 0) {
    const std::string found = nameIgnoringCase(shippedFolder_, name);
    if (found.empty()) return "";
    path = shippedFolder_ + "/" + found;
    if (fs_.kind(path) != 0) return "";
  }
  // A copy that cannot be read counts as none: the program then reports the file as missing.
  const int fd = fs_.open(path, O_RDONLY, 0);
  if (fd < 0) return "";
  fs_.close(fd);
  return path;
}

bool Files::PRESENT(const std::string& name) const {
  return !find(name).empty();
}

// Works outside the trap, so a bad name or unmapped drive gives an empty string and no error
// screen.
std::string Files::find(const std::string& name) const {
  std::string path;
  if (resolve(name, path) != 0) return "";
  return fs_.kind(path) == 0 ? path : "";
}

std::string Files::readAll(const std::string& name) {
  std::string data;
  trap_.run([&] {
    // A retry starts over at offset 0, so bytes from a failed attempt must go first or they would
    // appear twice.
    data.clear();
    std::string path;
    if (int e = resolve(name, path)) return e;
    int fd = fs_.open(path, O_RDONLY, 0);
    if (fd < 0) return errorNumberFor(-fd, fs_.kind(parentOf(path)) < 0);
    char buf[65536];
    for (off_t off = 0;;) {
      long n = fs_.pread(fd, buf, sizeof buf, off);
      // Repeats just this read; returning Interrupted would make the trap restart the whole file.
      if (n == -EINTR) continue;
      if (n < 0) {
        fs_.close(fd);
        return errorNumberFor(static_cast<int>(-n));
      }
      if (n == 0) break;
      data.append(buf, static_cast<size_t>(n));
      off += n;
    }
    fs_.close(fd);
    return 0;
  });
  return data;
}

void Files::remove(const std::string& name) {
  trap_.run([&] {
    std::string path;
    if (int e = resolve(name, path)) return e;
    int r = fs_.unlink(path);
    return r < 0 ? errorNumberFor(-r, fs_.kind(parentOf(path)) < 0) : 0;
  });
}

void Files::rename(const std::string& from, const std::string& to) {
  trap_.run([&] {
    std::string a, b;
    if (int e = resolve(from, a)) return e;
    // The new name is matched without regard to case too, so an existing file spelled differently
    // is the one replaced.
    if (int e = resolve(to, b)) return e;
    int r = fs_.rename(a, b);
    return r < 0 ? errorNumberFor(-r, fs_.kind(parentOf(a)) < 0) : 0;
  });
}

void Files::createIfAbsent(const std::string& name) {
  trap_.run([&] {
    std::string path;
    if (int e = resolve(name, path)) return e;
    // Without O_TRUNC or O_EXCL an existing file opens successfully and keeps its contents.
    int fd = fs_.open(path, O_WRONLY | O_CREAT, 0644);
    if (fd < 0) return errorNumberFor(-fd, fs_.kind(parentOf(path)) < 0);
    fs_.close(fd);
    return 0;
  });
}

void Files::replace(const std::string& name, std::string_view bytes) {
  trap_.run([&] {
    std::string path;
    if (int e = resolve(name, path)) return e;
    const int r = fs_.replace(path, bytes);
    return r < 0 ? errorNumberFor(-r, fs_.kind(parentOf(path)) < 0) : 0;
  });
}

void Files::syncDirectoryOf(const std::string& name) {
  trap_.run([&] {
    std::string path;
    if (int e = resolve(name, path)) return e;
    int fd = fs_.open(parentOf(path), O_RDONLY | O_DIRECTORY, 0);
    if (fd < 0) return errorNumberFor(-fd, true);
    int r = fs_.fsync(fd);
    fs_.close(fd);
    // EINVAL is the answer of file systems that cannot sync a folder, so it counts as success.
    return (r < 0 && r != -EINVAL) ? errorNumberFor(-r) : 0;
  });
}

std::string Files::target(const std::string& name) {
  std::string path;
  trap_.run([&] {
    if (int e = resolve(name, path)) return e;
    std::string real;
    // When the real path can't be found, for example because the file does not exist yet, the
    // resolved path stands.
    if (fs_.realPath(path, real) == 0) path = real;
    return 0;
  });
  return path;
}

// Does not use the trap or resolve: both names are real paths and the result is 0 or a negative
// errno, not an error number.
int Files::copyFile(const std::string& from, const std::string& to) {
  const int in = fs_.open(from, O_RDONLY | O_CLOEXEC, 0);
  if (in < 0) return in;
  // O_EXCL refuses an existing destination, so the unlink after a failure can only concern a file
  // this call created.
  const int out = fs_.open(to, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (out < 0) {
    fs_.close(in);
    return out;
  }
  std::vector<char> buf(1 << 20);
  int r = 0;
  for (off_t off = 0;;) {
    const long n = fs_.pread(in, buf.data(), buf.size(), off);
    if (n == -EINTR) continue;
    // Zero is the end of the file and leaves r at 0; a negative value becomes the result.
    if (n <= 0) {
      r = static_cast<int>(n);
      break;
    }
    for (long put = 0; put < n;) {
      const long w = fs_.pwrite(out, buf.data() + put, static_cast<size_t>(n - put), off + put);
      if (w == -EINTR) continue;
      if (w <= 0) {
        // A write that makes no progress is treated as a full disk, since repeating it could loop
        // forever.
        r = w < 0 ? static_cast<int>(w) : -ENOSPC;
        break;
      }
      put += w;
    }
    // The break above leaves only the write loop; this one ends the copy.
    if (r < 0) break;
    off += n;
  }
  // The copy counts as done only once it is on the disk, and a failed sync removes it like a
  // failed write.
  if (r == 0) r = fs_.fsync(out);
  fs_.close(in);
  fs_.close(out);
  if (r < 0) fs_.unlink(to);
  return r < 0 ? r : 0;
}

void Files::closeAll() {
  while (!open_.empty()) (*open_.begin())->closeNow();
}

RandomFile::RandomFile(Files& files, const std::string& name, int recordLength, Lock lock,
                       Access access)
    : files_(files), recordLength_(recordLength) {
  files_.trap().run([&] {
    if (int e = files_.resolve(name, path_)) return e;
    // Another program may replace the file between the open and the lock (a compaction renames
    // a new file over it); the lock would then hold the old one, so the new one is opened. A
    // lock on a file that no longer has the name guards nothing: when the name keeps moving on
    // for longer than a lock is waited for, that is a sharing conflict like a lock held.
    const auto renamedUntil = std::chrono::steady_clock::now() + files_.lockWait();
    for (int attempt = 1;; ++attempt) {
      int flags = access == Access::ReadOnly ? O_RDONLY : O_RDWR | O_CREAT;
      if (access == Access::Fresh) {
        if (int r = files_.fs().unlink(path_); r < 0 && r != -ENOENT)
          return errorNumberFor(-r, files_.fs().kind(parentOf(path_)) < 0);
        flags |= O_EXCL | O_NOFOLLOW;
      }
      int fd = files_.fs().open(path_, flags, 0644);
      // Someone made the name again between the removal and the creation: remove it again.
      if (fd == -EEXIST && access == Access::Fresh && attempt < kOpenAttempts) continue;
      if (fd < 0) return errorNumberFor(-fd, files_.fs().kind(parentOf(path_)) < 0);
      if (lock != Lock::None) {
        int r = files_.fs().lock(fd, lock == Lock::Exclusive);
        // Another program holds it for an operation of its own: wait until it is done. While
        // the file it holds keeps changing (a long import writing batch after batch) it is
        // making progress, and is waited for longer, up to kProgressWaits times as long.
        const auto start = std::chrono::steady_clock::now();
        const auto longest = start + kProgressWaits * files_.lockWait();
        auto giveUp = start + files_.lockWait();
        FileStatus seen, now;
        const bool known = r == -EWOULDBLOCK && files_.fs().status(fd, seen) == 0;
        while (r == -EWOULDBLOCK && std::chrono::steady_clock::now() < giveUp) {
          std::this_thread::sleep_for(kLockPoll);
          r = files_.fs().lock(fd, lock == Lock::Exclusive);
          if (r == -EWOULDBLOCK && known && files_.fs().status(fd, now) == 0 &&
              (now.size != seen.size || now.modifiedNs != seen.modifiedNs)) {
            seen = now;
            giveUp = std::min(longest, std::chrono::steady_clock::now() + files_.lockWait());
          }
        }
        if (r < 0) {
          files_.fs().close(fd);
          return errorNumberFor(-r);
        }
        if (files_.fs().sameFile(fd, path_) == 0) {
          files_.fs().close(fd);
          if (attempt < kOpenAttempts || std::chrono::steady_clock::now() < renamedUntil) continue;
          return errorNumberFor(EWOULDBLOCK);
        }
      }
      fd_ = fd;
      return 0;
    }
  });
  files_.add(this);
}

RandomFile::~RandomFile() {
  close();
}

void RandomFile::close() {
  if (fd_ >= 0) {
    files_.fs().close(fd_);
    // Makes a second close harmless: the system may already have given the same descriptor number
    // to another file.
    fd_ = -1;
  }
  files_.drop(this);
}

long long RandomFile::length() {
  long long len = 0;
  files_.trap().run([&] {
    if (fd_ < 0) return err::BadFileNameOrNumber;
    len = files_.fs().size(fd_);
    return len < 0 ? errorNumberFor(static_cast<int>(-len)) : 0;
  });
  return len;
}

int RandomFile::recordCount() {
  // A trailing partial record counts when it is more than half a record long.
  const long long len = length();
  const long long whole = len / recordLength_;
  // With records of 100 bytes, 1064 bytes count as 11 because 128 exceeds 100, while 1050 bytes
  // count as 10 because exactly half is not enough.
  return static_cast<int>(whole + (2 * (len % recordLength_) > recordLength_ ? 1 : 0));
}

std::string RandomFile::readAt(long long offset, size_t size) {
  std::string data;
  readAt(offset, size, data);
  return data;
}

void RandomFile::readAt(long long offset, size_t size, std::string& data) {
  files_.trap().run([&] {
    if (fd_ < 0) return err::BadFileNameOrNumber;
    // A buffer the caller keeps for a scan has the room already: nothing is filled before the
    // read, only what lies past the end of the file afterwards.
    data.resize(size);
    size_t got = 0;
    while (got < size) {
      long n = files_.fs().pread(fd_, data.data() + got, size - got, offset + got);
      if (n == -EINTR) continue;
      if (n < 0) return errorNumberFor(static_cast<int>(-n));
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    std::fill(data.begin() + static_cast<std::ptrdiff_t>(got), data.end(), '\0');
    return 0;
  });
}

std::string RandomFile::readRecord(int n) {
  if (n < 1) files_.trap().raise(err::BadRecordNumber);
  // Records count from 1: with a length of 128, record 3 starts at byte 256. Widening before the
  // multiplication keeps large offsets from overflowing an int.
  return readAt(static_cast<long long>(n - 1) * recordLength_, recordLength_);
}

void RandomFile::writeRecord(int n, std::string_view bytes) {
  if (n < 1) files_.trap().raise(err::BadRecordNumber);
  // Longer data is cut and shorter data padded with zero bytes, so a write covers exactly one
  // record and leaves its neighbours alone.
  std::string block(bytes.substr(0, recordLength_));
  block.resize(recordLength_, '\0');
  writeAt(static_cast<long long>(n - 1) * recordLength_, block);
}

// A retry writes the whole block again at the same offset, which simply overwrites what an earlier
// attempt managed to put there.
void RandomFile::writeAt(long long offset, std::string_view block) {
  files_.trap().run([&] {
    if (fd_ < 0) return err::BadFileNameOrNumber;
    size_t put = 0;
    while (put < block.size()) {
      long w = files_.fs().pwrite(fd_, block.data() + put, block.size() - put, offset + put);
      if (w == -EINTR) continue;
      if (w < 0) return errorNumberFor(static_cast<int>(-w));
      if (w == 0) return err::DiskFull;
      put += static_cast<size_t>(w);
    }
    return 0;
  });
}

void RandomFile::sync() {
  files_.trap().run([&] { return syncResult(); });
}

void RandomFile::dataSync() {
  files_.trap().run([&] {
    if (fd_ < 0) return err::BadFileNameOrNumber;
    const int r = files_.fs().dataSync(fd_);
    return r < 0 ? errorNumberFor(-r) : 0;
  });
}

FileStatus RandomFile::status() {
  FileStatus st;
  files_.trap().run([&] {
    if (fd_ < 0) return err::BadFileNameOrNumber;
    const int r = files_.fs().status(fd_, st);
    return r < 0 ? errorNumberFor(-r) : 0;
  });
  return st;
}

// Returns the error number without calling the trap, so the caller can make it one step of a
// larger operation.
int RandomFile::truncateResult(long long length) {
  if (fd_ < 0) return err::BadFileNameOrNumber;
  int r = files_.fs().truncate(fd_, static_cast<off_t>(length));
  return r < 0 ? errorNumberFor(-r) : 0;
}

// The untrapped form of sync, which passes this same result to the trap.
int RandomFile::syncResult() {
  if (fd_ < 0) return err::BadFileNameOrNumber;
  int r = files_.fs().fsync(fd_);
  return r < 0 ? errorNumberFor(-r) : 0;
}

}  // namespace platform

// The rollback journal, the recovery of an interrupted write or deletion, and the paths of the
// side files.
#include "storage/side_files.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <string_view>
#include <vector>

#include "storage/data_file.h"

namespace storage {
namespace {

using platform::FileStatus;
using platform::RandomFile;

constexpr const char* kJournalMagic = "KORVA JOURNAL 1";

std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Whether a regular file has the name (a link there is not ours). A name that cannot be looked
// up for another reason than its absence is a fault: recovery must not be skipped silently.
bool isRegular(platform::Files& files, const std::string& path, FileStatus& st,
               bool followLinks = false) {
  bool regular = false;
  files.trap().run([&] {
    const int r = files.fs().status(path, st, followLinks);
    regular = r == 0 && st.type == FileStatus::Type::Regular;
    return r == 0 || r == -ENOENT || r == -ENOTDIR ? 0 : platform::errorNumberFor(-r);
  });
  return regular;
}

bool isRegular(platform::Files& files, const std::string& path) {
  FileStatus st;
  return isRegular(files, path, st);
}

// What a journal says: the data file it belongs to, the length it had, the fingerprint of the
// record before the bytes the write covers, and those bytes as they were.
struct JournalText {
  unsigned long long device = 0, inode = 0;
  long long oldLength = 0, offset = 0;
  std::uint64_t check = 0;
  std::string oldBytes;
};

// Plain conversions rather than string streams: these are the only formatted numbers the
// programs write, and streams would bring the whole locale machinery into them.
std::string journalText(const JournalText& j) {
  std::string out = kJournalMagic;
  for (unsigned long long n : {j.device, j.inode}) out += ' ' + std::to_string(n);
  for (long long n : {j.oldLength, j.offset}) out += ' ' + std::to_string(n);
  out += ' ' + std::to_string(j.check) + ' ' + std::to_string(j.oldBytes.size()) + '\n';
  return out + j.oldBytes;
}

// The words of a line, split at runs of blanks.
std::vector<std::string_view> wordsOf(std::string_view line) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (true) {
    at = line.find_first_not_of(" \t", at);
    if (at == std::string_view::npos) break;
    const size_t end = std::min(line.find_first_of(" \t", at), line.size());
    words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

template <class Number>
bool numberOf(std::string_view word, Number& n) {
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), n);
  return ec == std::errc() && end == word.data() + word.size();
}

// False for a journal that was not written to its end (the write it was for never started).
bool parseJournal(const std::string& text, JournalText& j) {
  const auto eol = text.find('\n');
  if (eol == std::string::npos) return false;
  const std::vector<std::string_view> w = wordsOf(std::string_view(text).substr(0, eol));
  size_t size = 0;
  if (w.size() != 9 ||
      std::string(w[0]) + ' ' + std::string(w[1]) + ' ' + std::string(w[2]) != kJournalMagic)
    return false;
  if (!numberOf(w[3], j.device) || !numberOf(w[4], j.inode) || !numberOf(w[5], j.oldLength) ||
      !numberOf(w[6], j.offset) || !numberOf(w[7], j.check) || !numberOf(w[8], size))
    return false;
  if (text.size() - eol - 1 != size || j.oldLength < 0 || j.offset < 0) return false;
  j.oldBytes = text.substr(eol + 1);
  return true;
}

// The fingerprint a journal holds: FNV-1a over the bytes, as journals have always had it, so
// that one left by an earlier version is still undone.
std::uint64_t journalHash(std::string_view bytes) {
  std::uint64_t h = 14695981039346656037ULL;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ULL;
  return h;
}

// The fingerprint of the whole record before `offset`, which a write from there leaves alone:
// it tells that the file is still the one the journal was made for.
std::uint64_t checkBefore(RandomFile& data, long long offset, int recordLength) {
  if (offset < recordLength) return 0;
  return journalHash(data.readAt(offset - recordLength, static_cast<size_t>(recordLength)));
}

// Reads a regular file without following a link; false when it cannot be read.
bool readRegular(platform::Files& files, const std::string& path, std::string& text) {
  platform::FileSystem& fs = files.fs();
  const int fd = fs.open(path, O_RDONLY | O_NOFOLLOW, 0);
  if (fd < 0) return false;
  char buf[65536];
  bool ok = true;
  for (off_t off = 0;;) {
    const long n = fs.pread(fd, buf, sizeof buf, off);
    if (n == -EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    text.append(buf, static_cast<size_t>(n));
    off += n;
  }
  fs.close(fd);
  return ok;
}

void undoByJournal(platform::Files& files, RandomFile& data, const SidePaths& paths,
                   int recordLength) {
  std::string text;
  if (!readRegular(files, paths.journal, text)) return;
  JournalText j;
  if (parseJournal(text, j)) {
    // A journal of another file (the data file was replaced since) has nothing to undo here.
    const FileStatus st = data.status();
    const bool ours = st.device == j.device && st.inode == j.inode;
    if (ours && checkBefore(data, j.offset, recordLength) == j.check) {
      if (!j.oldBytes.empty()) data.writeAt(j.offset, j.oldBytes);
      if (data.length() > j.oldLength)
        trapped(files, [&] { return files.fs().truncate(data.descriptor(), j.oldLength); });
      data.dataSync();
    }
  }
  trapped(files, [&] { return files.fs().unlink(paths.journal); });
  syncFolderOf(files, paths.journal);
}

}  // namespace

SidePaths sidePaths(platform::Files& files, const StorageEdition& edition,
                    const std::string& dataName, const std::string& backupName) {
  SidePaths p;
  p.target = files.target(dataName);
  const std::string folder = folderOf(p.target) + "/";
  p.journal = folder + std::string(edition.journalFile);
  p.temp = folder + std::string(edition.tempFile);
  files.trap().run([&] { return files.resolve(backupName, p.backup); });
  p.backupNew = p.backup + ".new";
  p.backupPart = p.backup + ".part";
  return p;
}

bool needsRecovery(platform::Files& files, const SidePaths& p) {
  if (isRegular(files, p.journal) || isRegular(files, p.temp) || isRegular(files, p.backupNew) ||
      isRegular(files, p.backupPart))
    return true;
  FileStatus backup, data;
  return isRegular(files, p.backup, backup) && isRegular(files, p.target, data, true) &&
         backup.sameFileAs(data);
}

void recover(platform::Files& files, RandomFile& data, const SidePaths& p, int recordLength) {
  platform::FileSystem& fs = files.fs();
  if (isRegular(files, p.journal)) undoByJournal(files, data, p, recordLength);
  if (isRegular(files, p.temp)) {
    trapped(files, [&] { return fs.unlink(p.temp); });
    syncFolderOf(files, p.temp);
  }
  if (isRegular(files, p.backupPart)) trapped(files, [&] { return fs.unlink(p.backupPart); });
  const FileStatus current = data.status();
  FileStatus st;
  if (isRegular(files, p.backupNew, st)) {
    // Still the data file itself: the deletion stopped before its new file took the name.
    // Otherwise it is the file the deletion replaced, the newest complete backup.
    if (st.sameFileAs(current))
      trapped(files, [&] { return fs.unlink(p.backupNew); });
    else
      trapped(files, [&] { return fs.rename(p.backupNew, p.backup); });
    syncFolderOf(files, p.backup);
  }
  if (isRegular(files, p.backup, st) && st.sameFileAs(current)) {
    // A backup that is the data file under a second name changes with every save: it becomes a
    // copy of its own. Whatever else stands at the copy's name goes first (a link is removed,
    // never followed), or it would lock every later open out.
    trapped(files, [&] {
      const int r = fs.unlink(p.backupPart);
      return r == -ENOENT ? 0 : r;
    });
    trapped(files, [&] { return files.copyFile(p.target, p.backupPart); });
    trapped(files, [&] { return fs.rename(p.backupPart, p.backup); });
    syncFolderOf(files, p.backup);
  }
}

void trapped(platform::Files& files, const std::function<int()>& call) {
  files.trap().run([&] {
    const int r = call();
    return r < 0 ? platform::errorNumberFor(-r) : 0;
  });
}

namespace {

// 0 or the error number of flushing the folder that holds a host path.
int folderFlush(platform::Files& files, const std::string& path) {
  platform::FileSystem& fs = files.fs();
  const int fd = fs.open(folderOf(path), O_RDONLY | O_DIRECTORY, 0);
  if (fd < 0) return platform::errorNumberFor(-fd, true);
  const int r = fs.fsync(fd);
  fs.close(fd);
  // Some file systems cannot flush a folder; their renames are then as safe as they get.
  return (r < 0 && r != -EINVAL) ? platform::errorNumberFor(-r) : 0;
}

}  // namespace

void syncFolderOf(platform::Files& files, const std::string& path) {
  files.trap().run([&] { return folderFlush(files, path); });
}

bool syncedFolderOf(platform::Files& files, const std::string& path) {
  return folderFlush(files, path) == 0;
}

Journal::Journal(platform::Files& files, RandomFile& data, const SidePaths& paths, int recordLength,
                 long long offset, long long size)
    : files_(files), data_(data), path_(paths.journal) {
  const FileStatus st = data.status();
  if (st.type != FileStatus::Type::Regular) return;
  JournalText j;
  j.device = st.device;
  j.inode = st.inode;
  j.oldLength = data.length();
  j.offset = offset;
  j.check = checkBefore(data, offset, recordLength);
  if (offset < j.oldLength)
    j.oldBytes = data.readAt(offset, static_cast<size_t>(std::min(size, j.oldLength - offset)));
  try {
    RandomFile journal(files, path_, 1, RandomFile::Lock::None, RandomFile::Access::Fresh);
    journal.writeAt(0, journalText(j));
    journal.dataSync();
    journal.close();
    syncFolderOf(files, path_);
  } catch (...) {
    files.fs().unlink(path_);
    throw;
  }
  oldLength_ = j.oldLength;
  offset_ = j.offset;
  oldBytes_ = std::move(j.oldBytes);
  active_ = true;
  fd_ = files.fs().duplicate(data.descriptor());
  onSignal_ = platform::PendingUndo::cutBack(fd_ >= 0 ? fd_ : data.descriptor(), oldLength_, path_);
}

bool Journal::commit() {
  if (!active_) return true;
  data_.dataSync();
  trapped(files_, [&] { return files_.fs().unlink(path_); });
  // The journal is gone: the write stands, whatever the folder's flush says.
  active_ = false;
  onSignal_.release();
  closeOwnDescriptor();
  return syncedFolderOf(files_, path_);
}

void Journal::closeOwnDescriptor() {
  if (fd_ >= 0) files_.fs().close(fd_);
  fd_ = -1;
}

Journal::~Journal() {
  if (!active_) return;
  platform::FileSystem& fs = files_.fs();
  const int fd = fd_ >= 0 ? fd_ : data_.descriptor();
  bool undone = fd >= 0;
  for (size_t put = 0; undone && put < oldBytes_.size();) {
    const long w = fs.pwrite(fd, oldBytes_.data() + put, oldBytes_.size() - put,
                             static_cast<off_t>(offset_ + static_cast<long long>(put)));
    if (w == -EINTR) continue;
    if (w <= 0)
      undone = false;
    else
      put += static_cast<size_t>(w);
  }
  undone = undone && fs.truncate(fd, static_cast<off_t>(oldLength_)) == 0 && fs.dataSync(fd) == 0;
  // Undone: the journal has nothing more to say. Otherwise the next open undoes it.
  if (undone) fs.unlink(path_);
  closeOwnDescriptor();
}

}  // namespace storage

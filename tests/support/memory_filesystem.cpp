// The in-memory file system of the tests and fuzz targets.
#include "support/memory_filesystem.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace testing_support {

// Files live as shared byte strings in a name map, and each open descriptor holds a pointer to one
// of those strings. A path is cut down to a flat name and looked up in the first map, a descriptor
// number in the second. Because both sides share the string, an open file outlives the removal or
// replacement of its name, and a write through one descriptor shows at once through every other
// descriptor or name of that file. Failures come back as negative errno values.
void MemoryFileSystem::put(const std::string& name, std::string bytes) {
  files_[name] = std::make_shared<std::string>(std::move(bytes));
}

const std::string* MemoryFileSystem::get(const std::string& name) const {
  auto it = files_.find(name);
  return it == files_.end() ? nullptr : it->second.get();
}

bool MemoryFileSystem::isDirectory(const std::string& path) {
  return path.empty() || path == "." || path == "./" || path == kDirectory ||
         path == std::string(kDirectory) + "/";
}

// Both prefixes are tried in turn, so "/mem/a", "./a" and "a" all give "a". A slash that remains
// means a subdirectory or another place, as in "/mem/sub/a", and gives "".
std::string MemoryFileSystem::nameOf(const std::string& path) {
  std::string rest = path;
  for (const std::string& prefix : {std::string(kDirectory) + "/", std::string("./")})
    if (rest.rfind(prefix, 0) == 0) rest.erase(0, prefix.size());
  return rest.find('/') == std::string::npos ? rest : "";
}

MemoryFileSystem::Open* MemoryFileSystem::find(int fd) {
  auto it = open_.find(fd);
  return it == open_.end() ? nullptr : &it->second;
}

int MemoryFileSystem::open(const std::string& path, int flags, int) {
  if (isDirectory(path)) {
    // The null pointer marks the directory; pread and pwrite test for it to answer -EISDIR.
    open_[nextFd_] = {nullptr, false};
    return nextFd_++;
  }
  // Only paths other than the directory get here, and the test comes before O_CREAT so that a
  // refused open leaves no new file behind.
  if (flags & O_DIRECTORY) return -ENOTDIR;
  const std::string name = nameOf(path);
  if (name.empty()) return -ENOENT;
  auto it = files_.find(name);
  if (it == files_.end()) {
    if (!(flags & O_CREAT)) return -ENOENT;
    it = files_.emplace(name, std::make_shared<std::string>()).first;
  }
  // This empties the shared string in place, so descriptors already open on the file see it shrink
  // too, unlike after replace.
  if (flags & O_TRUNC) it->second->clear();
  open_[nextFd_] = {it->second, (flags & O_ACCMODE) != O_RDONLY};
  return nextFd_++;
}

int MemoryFileSystem::close(int fd) {
  return open_.erase(fd) ? 0 : -EBADF;
}

long MemoryFileSystem::pread(int fd, void* buf, size_t n, off_t offset) {
  Open* f = find(fd);
  if (!f) return -EBADF;
  if (!f->bytes) return -EISDIR;
  if (offset < 0) return -EINVAL;
  const std::string& b = *f->bytes;
  // Reading at or past the end gives 0, which also keeps the subtraction below from wrapping. With
  // 10 bytes, asking for 8 at offset 6 gives 4.
  if (static_cast<size_t>(offset) >= b.size()) return 0;
  const size_t got = std::min(n, b.size() - static_cast<size_t>(offset));
  std::memcpy(buf, b.data() + offset, got);
  return static_cast<long>(got);
}

long MemoryFileSystem::pwrite(int fd, const void* buf, size_t n, off_t offset) {
  Open* f = find(fd);
  if (!f) return -EBADF;
  if (!f->bytes) return -EISDIR;
  if (!f->writable) return -EBADF;
  if (offset < 0) return -EINVAL;
  // A file as large as this is a runaway write, not something the program should make.
  if (static_cast<unsigned long long>(offset) + n > (64u << 20)) return -ENOSPC;
  std::string& b = *f->bytes;
  // Only a write past the end grows the file, and a gap is filled with zeros: 2 bytes at offset 5
  // of a 3-byte file make it 7 long, with bytes 3 and 4 zero.
  if (b.size() < static_cast<size_t>(offset) + n) b.resize(static_cast<size_t>(offset) + n, '\0');
  std::memcpy(b.data() + offset, buf, n);
  return static_cast<long>(n);
}

long long MemoryFileSystem::size(int fd) {
  Open* f = find(fd);
  if (!f) return -EBADF;
  return f->bytes ? static_cast<long long>(f->bytes->size()) : 0;
}

int MemoryFileSystem::truncate(int fd, off_t length) {
  Open* f = find(fd);
  if (!f || !f->bytes || !f->writable) return -EBADF;
  if (length < 0) return -EINVAL;
  f->bytes->resize(static_cast<size_t>(length), '\0');
  return 0;
}

int MemoryFileSystem::fsync(int fd) {
  return find(fd) ? 0 : -EBADF;
}

int MemoryFileSystem::rename(const std::string& from, const std::string& to) {
  const std::string a = nameOf(from), b = nameOf(to);
  auto it = files_.find(a);
  if (a.empty() || it == files_.end()) return -ENOENT;
  if (b.empty()) return -ENOENT;
  // The pointer is copied before the erase invalidates the iterator. Erasing before storing also
  // lets a file be renamed to its own name without being lost.
  auto bytes = it->second;
  files_.erase(it);
  files_[b] = std::move(bytes);
  return 0;
}

int MemoryFileSystem::replace(const std::string& path, std::string_view bytes) {
  const std::string name = nameOf(path);
  if (name.empty()) return isDirectory(path) ? -EISDIR : -ENOENT;
  files_[name] = std::make_shared<std::string>(bytes);
  return 0;
}

int MemoryFileSystem::unlink(const std::string& path) {
  return files_.erase(nameOf(path)) ? 0 : -ENOENT;
}

int MemoryFileSystem::lock(int fd, bool) {
  // No contention is modelled: a lock succeeds on any open descriptor, whoever else holds one.
  return find(fd) ? 0 : -EBADF;
}

int MemoryFileSystem::unlock(int fd) {
  return find(fd) ? 0 : -EBADF;
}

int MemoryFileSystem::listDir(const std::string& dir, std::vector<std::string>& names) {
  if (!isDirectory(dir)) return -ENOENT;
  // Names are appended in the map's sorted order; what the caller's vector already holds stays.
  for (const auto& [name, bytes] : files_) names.push_back(name);
  return 0;
}

int MemoryFileSystem::kind(const std::string& path) {
  if (isDirectory(path)) return 1;
  const std::string name = nameOf(path);
  return !name.empty() && files_.count(name) ? 0 : -ENOENT;
}

int MemoryFileSystem::sameFile(int fd, const std::string& path) {
  Open* f = find(fd);
  if (!f) return -EBADF;
  auto it = files_.find(nameOf(path));
  // Identity is the shared string, not the name: a descriptor still matches its file's new name
  // after rename, but not the old name after replace.
  return it != files_.end() && it->second == f->bytes ? 1 : 0;
}

int MemoryFileSystem::mkstemp(std::string& pathTemplate) {
  const size_t x = pathTemplate.rfind("XXXXXX");
  if (x == std::string::npos || x + 6 != pathTemplate.size()) return -EINVAL;
  // Six digits and the terminator fill the buffer exactly, so the counter is taken modulo one
  // million. The first call turns "aXXXXXX" into "a000000", written back for the caller.
  char suffix[7];
  std::snprintf(suffix, sizeof suffix, "%06u", static_cast<unsigned>(nextTemp_++) % 1000000u);
  pathTemplate.replace(x, 6, suffix);
  return open(pathTemplate, O_RDWR | O_CREAT, 0600);
}

int MemoryFileSystem::dataSync(int fd) {
  return fsync(fd);
}

int MemoryFileSystem::link(const std::string& from, const std::string& to) {
  auto it = files_.find(nameOf(from));
  const std::string name = nameOf(to);
  if (it == files_.end() || name.empty()) return -ENOENT;
  if (files_.count(name)) return -EEXIST;
  // Both names now share one string, so sameFile and the inode in status treat them as one file.
  files_[name] = it->second;
  return 0;
}

namespace {
// The bytes' address stands for the file's inode: two names of one file share it.
platform::FileStatus statusOf(const std::shared_ptr<std::string>& bytes) {
  platform::FileStatus st;
  st.type = bytes ? platform::FileStatus::Type::Regular : platform::FileStatus::Type::Directory;
  st.inode = reinterpret_cast<std::uintptr_t>(bytes.get());
  st.size = bytes ? static_cast<long long>(bytes->size()) : 0;
  return st;
}
}  // namespace

int MemoryFileSystem::status(const std::string& path, platform::FileStatus& st, bool) {
  if (isDirectory(path)) {
    st = statusOf(nullptr);
    return 0;
  }
  auto it = files_.find(nameOf(path));
  if (it == files_.end()) return -ENOENT;
  st = statusOf(it->second);
  return 0;
}

int MemoryFileSystem::status(int fd, platform::FileStatus& st) {
  Open* f = find(fd);
  if (!f) return -EBADF;
  st = statusOf(f->bytes);
  return 0;
}

}  // namespace testing_support

// POSIX implementation of the raw file calls.
#include "platform/filesystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/file_replacement.h"

namespace platform {
namespace {
// Calls the operating system and hands a failure back as a negative errno, so that callers get the
// reason in the return value. Results that fit an int go through one helper; transfers and sizes
// make the same test in place to keep their wider type. Both status calls share one conversion of
// the stat record, and whole-file replacement turns an exception back into the same kind of
// result.
int result(long r) {
  return r < 0 ? -errno : static_cast<int>(r);
}
}  // namespace

// O_CLOEXEC is added whatever the caller passes, so programs started later do not inherit the
// descriptor.
int FileSystem::open(const std::string& path, int flags, int mode) {
  return result(::open(path.c_str(), flags | O_CLOEXEC, mode));
}
int FileSystem::close(int fd) {
  return result(::close(fd));
}
// A short count is returned as it is and an interruption as -EINTR; looping is left to the caller.
long FileSystem::pread(int fd, void* buf, size_t n, off_t offset) {
  long r = ::pread(fd, buf, n, offset);
  return r < 0 ? -errno : r;
}
long FileSystem::pwrite(int fd, const void* buf, size_t n, off_t offset) {
  long r = ::pwrite(fd, buf, n, offset);
  return r < 0 ? -errno : r;
}
long long FileSystem::size(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return -errno;
  return st.st_size;
}
int FileSystem::truncate(int fd, off_t length) {
  return result(::ftruncate(fd, length));
}
int FileSystem::fsync(int fd) {
  return result(::fsync(fd));
}
int FileSystem::dataSync(int fd) {
  return result(::fdatasync(fd));
}
int FileSystem::rename(const std::string& from, const std::string& to) {
  return result(::rename(from.c_str(), to.c_str()));
}
int FileSystem::unlink(const std::string& path) {
  return result(::unlink(path.c_str()));
}
int FileSystem::link(const std::string& from, const std::string& to) {
  return result(::link(from.c_str(), to.c_str()));
}
int FileSystem::realPath(const std::string& path, std::string& resolved) {
  // Given a null buffer, realpath allocates the result, which has to be freed once copied.
  char* full = ::realpath(path.c_str(), nullptr);
  if (!full) return -errno;
  resolved = full;
  std::free(full);
  return 0;
}
int FileSystem::lock(int fd, bool exclusive) {
  return result(::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB));
}
// The lock belongs to the open file description, so unlocking through one descriptor also releases
// it for its duplicates.
int FileSystem::unlock(int fd) {
  return result(::flock(fd, LOCK_UN));
}
int FileSystem::duplicate(int fd) {
  return result(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
}
int FileSystem::listDir(const std::string& dir, std::vector<std::string>& names) {
  // An empty folder name means the working directory. Names are appended to what the vector holds,
  // "." and ".." among them.
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return -errno;
  while (dirent* e = ::readdir(d)) names.emplace_back(e->d_name);
  ::closedir(d);
  return 0;
}
int FileSystem::kind(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return -errno;
  return S_ISDIR(st.st_mode) ? 1 : 0;
}
int FileSystem::sameFile(int fd, const std::string& path) {
  struct stat opened, named;
  if (::fstat(fd, &opened) != 0) return -errno;
  // A name that is gone is an answer, not a failure; other errors, such as a folder that may not
  // be searched, are passed on.
  if (::stat(path.c_str(), &named) != 0) return errno == ENOENT ? 0 : -errno;
  return opened.st_dev == named.st_dev && opened.st_ino == named.st_ino ? 1 : 0;
}
int FileSystem::mkstemp(std::string& pathTemplate) {
  // The name is filled in within the caller's string, which afterwards holds the path of the
  // created file.
  return result(::mkostemp(pathTemplate.data(), O_CLOEXEC));
}

namespace {
FileStatus statusOf(const struct stat& st) {
  FileStatus s;
  s.type = S_ISREG(st.st_mode)   ? FileStatus::Type::Regular
           : S_ISDIR(st.st_mode) ? FileStatus::Type::Directory
           : S_ISLNK(st.st_mode) ? FileStatus::Type::Link
                                 : FileStatus::Type::Other;
  s.device = st.st_dev;
  s.inode = st.st_ino;
  s.size = st.st_size;
  // For example, 5 seconds and 20 nanoseconds give 5000000020.
  s.modifiedNs = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
  s.changedNs = st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec;
  return s;
}
}  // namespace
int FileSystem::status(const std::string& path, FileStatus& s, bool followLinks) {
  struct stat st;
  // Only lstat can report the type Link, since stat describes what the link leads to.
  if ((followLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) return -errno;
  s = statusOf(st);
  return 0;
}
int FileSystem::status(int fd, FileStatus& s) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return -errno;
  s = statusOf(st);
  return 0;
}

int FileSystem::replace(const std::string& path, std::string_view bytes) {
  try {
    FileReplacement file(path);
    file.stream() << bytes;
    // Write failures arrive as FileWriteError and become a result below; other exceptions pass
    // through to the caller.
    file.commit();
    return 0;
  } catch (const FileWriteError& e) {
    return -e.error();
  }
}

FileSystem& realFileSystem() {
  static FileSystem fs;
  return fs;
}

}  // namespace platform

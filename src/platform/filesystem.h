// Raw operating-system file calls. Results follow the system's convention (>= 0 success,
// -errno failure). Everything the program does with files passes through one FileSystem, so
// tests can put a fault-injecting one in its place.
#pragma once
#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What a path or an open file is, for telling our own files from anything else.
struct FileStatus {
  enum class Type { Regular, Directory, Link, Other };
  Type type = Type::Other;
  unsigned long long device = 0, inode = 0;
  long long size = 0;
  // Last change of the contents and of the status, in nanoseconds since 1970 (0: not known).
  long long modifiedNs = 0, changedNs = 0;
  bool sameFileAs(const FileStatus& o) const { return device == o.device && inode == o.inode; }
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual int open(const std::string& path, int flags, int mode);
  virtual int close(int fd);
  virtual long pread(int fd, void* buf, size_t n, off_t offset);
  virtual long pwrite(int fd, const void* buf, size_t n, off_t offset);
  virtual long long size(int fd);
  virtual int truncate(int fd, off_t length);
  virtual int fsync(int fd);
  // Flushes the file's data and what reading it back needs (its length), not its times.
  virtual int dataSync(int fd);
  virtual int rename(const std::string& from, const std::string& to);
  virtual int unlink(const std::string& path);
  // A second name for the file `from` names (a link at `from` is not followed).
  virtual int link(const std::string& from, const std::string& to);
  // The path with every symbolic link followed (the file itself must exist).
  virtual int realPath(const std::string& path, std::string& resolved);
  // Non-blocking advisory lock; -EWOULDBLOCK when another process holds it.
  virtual int lock(int fd, bool exclusive);
  virtual int unlock(int fd);
  // A second descriptor of the same open file (its lock included), or -errno.
  virtual int duplicate(int fd);
  virtual int listDir(const std::string& dir, std::vector<std::string>& names);
  // 1 directory, 0 other file, -errno when absent or unreadable.
  virtual int kind(const std::string& path);
  // 1 when the path names the open file, 0 when it names another one or none, -errno on failure.
  virtual int sameFile(int fd, const std::string& path);
  virtual int mkstemp(std::string& pathTemplate);
  // The status of a path; followLinks = false tells a symbolic link itself (-errno when absent).
  virtual int status(const std::string& path, FileStatus& st, bool followLinks);
  virtual int status(int fd, FileStatus& st);
  // Puts `bytes` in place of the file at `path` in one step, as platform::FileReplacement does
  // (a temporary beside it, flushed, renamed over it, the folder flushed): a failure or a kill
  // leaves the old file or none, never part of the new one. 0 or -errno.
  virtual int replace(const std::string& path, std::string_view bytes);
};

// The real file system.
FileSystem& realFileSystem();

}  // namespace platform

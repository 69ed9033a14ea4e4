// A file system held in memory: fast, and each test or fuzz run starts from nothing.
#pragma once
#include <sys/types.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/filesystem.h"

namespace testing_support {

// Files in one flat directory ("." and "/mem" name it); plenty for the program's own files.
class MemoryFileSystem : public platform::FileSystem {
 public:
  static constexpr const char* kDirectory = "/mem";

  void put(const std::string& name, std::string bytes);
  // The bytes of a file, or nullptr when it does not exist.
  const std::string* get(const std::string& name) const;

  int open(const std::string& path, int flags, int mode) override;
  int close(int fd) override;
  long pread(int fd, void* buf, size_t n, off_t offset) override;
  long pwrite(int fd, const void* buf, size_t n, off_t offset) override;
  long long size(int fd) override;
  int truncate(int fd, off_t length) override;
  int fsync(int fd) override;
  int rename(const std::string& from, const std::string& to) override;
  int unlink(const std::string& path) override;
  int lock(int fd, bool exclusive) override;
  int unlock(int fd) override;
  int listDir(const std::string& dir, std::vector<std::string>& names) override;
  int kind(const std::string& path) override;
  int sameFile(int fd, const std::string& path) override;
  int mkstemp(std::string& pathTemplate) override;
  int dataSync(int fd) override;
  int link(const std::string& from, const std::string& to) override;
  int status(const std::string& path, platform::FileStatus& st, bool followLinks) override;
  int status(int fd, platform::FileStatus& st) override;
  // A new file under the name; descriptors open on the old one keep reading the old bytes.
  int replace(const std::string& path, std::string_view bytes) override;

  int openCount() const { return static_cast<int>(open_.size()); }

 private:
  struct Open {
    std::shared_ptr<std::string> bytes;  // nullptr for the directory
    bool writable;
  };
  // The file name a path names in the directory, or "" when it names the directory or
  // lies elsewhere.
  static std::string nameOf(const std::string& path);
  static bool isDirectory(const std::string& path);
  Open* find(int fd);

  std::map<std::string, std::shared_ptr<std::string>> files_;
  std::map<int, Open> open_;
  int nextFd_ = 3;
  int nextTemp_ = 0;
};

}  // namespace testing_support

// A file system that fails chosen calls with chosen errno values, once or persistently, and
// otherwise passes every call to the real one. Calls are named "open", "pread", "pwrite",
// "size", "truncate", "fsync", "dataSync", "status", "rename", "unlink", "link", "realPath",
// "lock", "close", "mkstemp", "replace".
#pragma once
#include <cerrno>
#include <map>
#include <string>

#include "platform/filesystem.h"

namespace testing_support {

class FaultyFileSystem : public platform::FileSystem {
 public:
  struct Fault {
    int errnoValue = EIO;
    int skip = 0;          // succeed this many matching calls first
    int times = 1;         // then fail this many times (-1: for ever)
    std::string pathPart;  // for path calls: only paths containing this text
  };

  void fail(const std::string& call, Fault f) { faults_[call] = f; }
  void heal() { faults_.clear(); }
  // Every call name and how often it was made.
  const std::map<std::string, int>& counts() const { return counts_; }
  int calls(const std::string& call) const {
    auto it = counts_.find(call);
    return it == counts_.end() ? 0 : it->second;
  }

  int open(const std::string& path, int flags, int mode) override {
    if (int e = inject("open", path)) return -e;
    return FileSystem::open(path, flags, mode);
  }
  int close(int fd) override {
    if (int e = inject("close")) return FileSystem::close(fd), -e;
    return FileSystem::close(fd);
  }
  long pread(int fd, void* buf, size_t n, off_t off) override {
    if (int e = inject("pread")) return -e;
    return FileSystem::pread(fd, buf, n, off);
  }
  long pwrite(int fd, const void* buf, size_t n, off_t off) override {
    if (int e = inject("pwrite")) return -e;
    return FileSystem::pwrite(fd, buf, n, off);
  }
  long long size(int fd) override {
    if (int e = inject("size")) return -e;
    return FileSystem::size(fd);
  }
  int truncate(int fd, off_t len) override {
    if (int e = inject("truncate")) return -e;
    return FileSystem::truncate(fd, len);
  }
  int fsync(int fd) override {
    if (int e = inject("fsync")) return -e;
    return FileSystem::fsync(fd);
  }
  int dataSync(int fd) override {
    if (int e = inject("dataSync")) return -e;
    return FileSystem::dataSync(fd);
  }
  int status(const std::string& p, platform::FileStatus& st, bool follow) override {
    if (int e = inject("status", p)) return -e;
    return FileSystem::status(p, st, follow);
  }
  int rename(const std::string& a, const std::string& b) override {
    if (int e = inject("rename", a)) return -e;
    return FileSystem::rename(a, b);
  }
  int unlink(const std::string& p) override {
    if (int e = inject("unlink", p)) return -e;
    return FileSystem::unlink(p);
  }
  int link(const std::string& a, const std::string& b) override {
    if (int e = inject("link", a)) return -e;
    return FileSystem::link(a, b);
  }
  int realPath(const std::string& p, std::string& resolved) override {
    if (int e = inject("realPath", p)) return -e;
    return FileSystem::realPath(p, resolved);
  }
  int lock(int fd, bool exclusive) override {
    if (int e = inject("lock")) return -e;
    return FileSystem::lock(fd, exclusive);
  }
  int mkstemp(std::string& t) override {
    if (int e = inject("mkstemp", t)) return -e;
    return FileSystem::mkstemp(t);
  }
  int replace(const std::string& p, std::string_view bytes) override {
    if (int e = inject("replace", p)) return -e;
    return FileSystem::replace(p, bytes);
  }

 private:
  int inject(const std::string& call, const std::string& path = "") {
    ++counts_[call];
    auto it = faults_.find(call);
    if (it == faults_.end()) return 0;
    Fault& f = it->second;
    if (!f.pathPart.empty() && path.find(f.pathPart) == std::string::npos) return 0;
    if (f.skip > 0) {
      --f.skip;
      return 0;
    }
    if (f.times == 0) return 0;
    if (f.times > 0) --f.times;
    return f.errnoValue;
  }
  std::map<std::string, Fault> faults_;
  std::map<std::string, int> counts_;
};

}  // namespace testing_support

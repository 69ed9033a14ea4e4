// File replacement through an exclusive temporary beside the file, and the stream buffer that
// writes it in large blocks.
#include "platform/file_replacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>

namespace platform {
namespace {

constexpr size_t kBlock = 1 << 20;
constexpr size_t kRandomLetters = 8;
constexpr const char* kSuffix = ".tmp";
constexpr int kLinkHops = 40;  // as the kernel allows before ELOOP
constexpr int kNameAttempts = 100;

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// ".NAME." with NAME cut so that the whole temporary name fits in a folder entry.
std::string temporaryPrefix(const std::string& fileName) {
  const size_t room = NAME_MAX - 2 - kRandomLetters - std::strlen(kSuffix);
  return "." + fileName.substr(0, room) + ".";
}

std::string randomLetters() {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[kRandomLetters];
  if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    // No kernel randomness: the exclusive creation still refuses every name that exists.
    unsigned long long mix = static_cast<unsigned long long>(getpid()) * 0x9E3779B97F4A7C15ull ^
                             static_cast<unsigned long long>(clock());
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(mix >>= 7);
  }
  std::string s;
  for (unsigned char b : bytes) s += kLetters[b % (sizeof kLetters - 1)];
  return s;
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Names that stand for an open descriptor, which only the descriptor itself reaches.
bool descriptorName(const std::string& path) {
  return path.starts_with("/proc/") || path.starts_with("/dev/fd/");
}

}  // namespace

std::string writeProblem(int e) {
  switch (e) {
    case EFBIG:
      return "file size limit reached";
    case ENOSPC:
      return "disk full";
    case EDQUOT:
      return "disk quota exceeded";
    case EACCES:
    case EPERM:
      return "permission denied";
    case EROFS:
      return "read-only file system";
    case EISDIR:
      return "is a folder";
    case ENOENT:
    case ENOTDIR:
      return "no such folder";
    case ELOOP:
      return "too many symbolic links";
    case EIO:
      return "input/output error";
    default:
      return std::strerror(e);
  }
}

FileWriteError::FileWriteError(const std::string& path, int errnoValue)
    : std::runtime_error(path + ": " + writeProblem(errnoValue)), path_(path), error_(errnoValue) {}

DescriptorBuffer::DescriptorBuffer() : block_(kBlock) {
  setp(block_.data(), block_.data() + block_.size());
}

bool DescriptorBuffer::put(const char* data, size_t size) {
  if (error_) return false;
  while (size > 0) {
    const ssize_t n = ::write(fd_, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error_ = n < 0 ? errno : EIO;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool DescriptorBuffer::drain() {
  const bool ok = put(pbase(), static_cast<size_t>(pptr() - pbase()));
  setp(block_.data(), block_.data() + block_.size());
  return ok;
}

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type c) {
  if (!drain()) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

std::streamsize DescriptorBuffer::xsputn(const char* s, std::streamsize n) {
  const auto size = static_cast<size_t>(n);
  if (size <= static_cast<size_t>(epptr() - pptr())) {
    std::memcpy(pptr(), s, size);
    pbump(static_cast<int>(n));
    return n;
  }
  // A piece larger than the room left: what is held goes first, then the piece, directly when
  // it fills a block by itself.
  if (!drain()) return 0;
  if (size >= block_.size()) return put(s, size) ? n : 0;
  std::memcpy(pptr(), s, size);
  pbump(static_cast<int>(n));
  return n;
}

int DescriptorBuffer::sync() {
  return drain() ? 0 : -1;
}

bool FileReplacement::isTemporaryOf(const std::string& name, const std::string& fileName) {
  const std::string prefix = temporaryPrefix(fileName);
  const size_t suffix = std::strlen(kSuffix);
  if (name.size() != prefix.size() + kRandomLetters + suffix || !name.starts_with(prefix) ||
      !name.ends_with(kSuffix))
    return false;
  for (size_t i = prefix.size(); i < prefix.size() + kRandomLetters; ++i)
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

FileReplacement::FileReplacement(const std::string& target) : target_(target), stream_(&buffer_) {
  open();
  buffer_.attach(fd_);
}

void FileReplacement::open() {
  if (target_.empty()) throw FileWriteError(target_, ENOENT);
  // The file replaced: the target, or the end of the links it is (a link the user made on
  // purpose); a link whose end is missing gets the file created there.
  std::string file = target_;
  struct stat st {};
  bool exists = false;
  for (int hop = 0;; ++hop) {
    if (descriptorName(file)) {
      direct_ = true;
      break;
    }
    if (::lstat(file.c_str(), &st) != 0) {
      if (errno != ENOENT) throw FileWriteError(target_, errno);
      break;
    }
    if (!S_ISLNK(st.st_mode)) {
      exists = true;
      break;
    }
    if (hop == kLinkHops) throw FileWriteError(target_, ELOOP);
    std::string link(PATH_MAX, '\0');
    const ssize_t n = ::readlink(file.c_str(), link.data(), link.size());
    if (n < 0) throw FileWriteError(target_, errno);
    link.resize(static_cast<size_t>(n));
    file = link.starts_with('/') ? link : folderOf(file) + "/" + link;
  }
  if (exists && S_ISDIR(st.st_mode)) throw FileWriteError(target_, EISDIR);
  if (exists && !S_ISREG(st.st_mode)) direct_ = true;
  if (direct_) {
    fd_ = ::open(target_.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) throw FileWriteError(target_, errno);
    return;
  }
  if (nameOf(file).empty()) throw FileWriteError(target_, EISDIR);
  file_ = file;
  folder_ = folderOf(file_);
  removeLeftovers();

  const std::string prefix = folder_ + "/" + temporaryPrefix(nameOf(file_));
  for (int attempt = 0; fd_ < 0; ++attempt) {
    const std::string name = prefix + randomLetters() + kSuffix;
    // Created and registered for removal as one, so that no signal comes between.
    SignalsHeld held;
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          exists ? 0600 : 0644);
    if (fd < 0) {
      if (errno == EEXIST && attempt < kNameAttempts) continue;
      throw FileWriteError(target_, errno);
    }
    try {
      undo_ = PendingUndo::removeFile(name);
    } catch (...) {
      ::close(fd);
      ::unlink(name.c_str());
      throw;
    }
    fd_ = fd;
    temporary_ = name;
  }
  // Held while this replacement is under way, so that another one's sweep leaves it alone.
  ::flock(fd_, LOCK_EX | LOCK_NB);
  if (exists) {
    // The owner and group stay where that is allowed (root replacing a user's file, a group
    // of the user's); otherwise the new version is the caller's, with the old mode.
    if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid()) &&
        ::fchown(fd_, st.st_uid, st.st_gid) != 0 &&
        ::fchown(fd_, static_cast<uid_t>(-1), st.st_gid) != 0) {
    }
    if (::fchmod(fd_, st.st_mode & 07777) != 0) throw FileWriteError(target_, errno);
  }
}

// Temporaries of this file that a process killed outright left: regular files of the name
// pattern that no running replacement holds. A link or anything else of that name is left.
void FileReplacement::removeLeftovers() const {
  DIR* dir = ::opendir(folder_.c_str());
  if (!dir) return;
  const int dfd = ::dirfd(dir);
  const std::string fileName = nameOf(file_);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (!isTemporaryOf(name, fileName)) continue;
    struct stat named {
    }, opened{};
    if (::fstatat(dfd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode))
      continue;
    const int fd =
        ::openat(dfd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    if (::fstat(fd, &opened) == 0 && sameFile(named, opened) &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(dfd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(named, opened))
      ::unlinkat(dfd, name.c_str(), 0);
    ::close(fd);
  }
  ::closedir(dir);
}

FileReplacement::~FileReplacement() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
  undo_.release();
}

void FileReplacement::finish() {
  if (finished_) return;
  stream_.flush();
  if (buffer_.error()) throw FileWriteError(target_, buffer_.error());
  if (!stream_) throw FileWriteError(target_, EIO);
  if (!direct_ && ::fdatasync(fd_) != 0) throw FileWriteError(target_, errno);
  finished_ = true;
}

void FileReplacement::commit() {
  if (committed_) return;
  finish();
  if (direct_) {
    const int fd = fd_;
    fd_ = -1;
    committed_ = true;
    if (::close(fd) != 0 && errno != EINTR) throw FileWriteError(target_, errno);
    return;
  }
  {
    SignalsHeld held;
    if (::rename(temporary_.c_str(), file_.c_str()) != 0) throw FileWriteError(target_, errno);
    committed_ = true;
    undo_.release();
  }
  ::close(fd_);
  fd_ = -1;
  const int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) throw FileWriteError(target_, errno);
  const int r = ::fsync(dir);
  const int e = errno;
  ::close(dir);
  if (r != 0 && e != EINVAL) throw FileWriteError(target_, e);
}

}  // namespace platform

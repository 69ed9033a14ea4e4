// Writing a new version of a file and putting it in place in one step: a fresh temporary beside
// the file, written through a stream, flushed to disk and renamed over the file. A device or
// pipe is written directly instead.
#pragma once
#include <ostream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

#include "platform/pending_undo.h"

namespace platform {

// Plain words for the errno value of a failed write: "file size limit reached", "disk full",
// "permission denied", ...
std::string writeProblem(int errnoValue);

// A failed step of writing or replacing a file, with the errno value and the file as the caller
// named it. what() is "PATH: plain words".
class FileWriteError : public std::runtime_error {
 public:
  FileWriteError(const std::string& path, int errnoValue);
  const std::string& path() const { return path_; }
  int error() const { return error_; }

 private:
  std::string path_;
  int error_;
};

// The stream buffer over a file descriptor: writes in blocks of a megabyte and keeps the errno
// value of the first write that failed (later writes are refused).
class DescriptorBuffer : public std::streambuf {
 public:
  DescriptorBuffer();
  void attach(int fd) { fd_ = fd; }
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  bool drain();
  bool put(const char* data, size_t size);
  int fd_ = -1;
  int error_ = 0;
  std::vector<char> block_;
};

// A new version of `target`, written through stream() and put in place by commit(). Until then
// the target stays as it was; without commit() (any error on the way) the destructor removes
// the temporary.
//
// The temporary is ".NAME.XXXXXXXX.tmp" beside the file (NAME its name, XXXXXXXX random),
// created exclusively and never through a link, so nothing planted at a name it could have is
// written through. Its removal is a pending undo step, so a signal that ends the tool removes
// it too; what a process killed outright leaves is removed when the next replacement of the same
// file starts (regular files only, and only those no running replacement holds). A target that
// is a symbolic link is replaced through it: the file it points to gets the new version and the
// link stays. An existing file keeps its mode (a new one gets 0644 less the umask). A device, a
// pipe or an open descriptor's name (/dev/null, /dev/stdout, a FIFO) is written directly and
// never replaced. Every failure is a FileWriteError.
class FileReplacement {
 public:
  explicit FileReplacement(const std::string& target);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  std::ostream& stream() { return stream_; }
  // Everything written is on the disk; the file is not in place yet. Several replacements that
  // belong together each finish before the first commits.
  void finish();
  // finish(), then the new version takes the target's place and the folder is flushed.
  void commit();

  const std::string& target() const { return target_; }
  // True for a device or pipe written directly.
  bool direct() const { return direct_; }
  // The temporary's path ("" when written directly).
  const std::string& temporary() const { return temporary_; }

  // Whether `name` (a name in a folder, no path) is a temporary of a replacement of `fileName`.
  static bool isTemporaryOf(const std::string& name, const std::string& fileName);

 private:
  void open();
  void removeLeftovers() const;

  std::string target_;  // as the caller named it
  std::string file_;    // the file replaced: the target, or where its links lead
  std::string folder_;  // file_'s folder
  std::string temporary_;
  bool direct_ = false;
  bool finished_ = false;
  bool committed_ = false;
  int fd_ = -1;
  PendingUndo undo_;
  DescriptorBuffer buffer_;
  std::ostream stream_;
};

}  // namespace platform

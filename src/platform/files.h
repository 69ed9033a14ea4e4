// The program's file service: names as the program spells them ("Korva.cfg", "D:\Kornpc02.dat")
// turned into host paths, random-access files of fixed-length records, and a registry of
// everything open so that "close all files" is one call. Every failure is handed to the trap.
#pragma once
#include <chrono>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"
#include "platform/filesystem.h"

namespace platform {

// Something that holds an operating-system resource open (a file, the printer).
class OpenResource {
 public:
  virtual ~OpenResource() = default;
  virtual void closeNow() = 0;
};

// Drive letters of data paths map to host directories; a letter without a mapping is a drive
// that is not ready.
using DriveMap = std::map<char, std::string>;
// KORVA_DRIVE_A .. KORVA_DRIVE_Z from the environment.
DriveMap drivesFromEnvironment();

// The folder of the installed help files and printer forms: share/korvantis beside the folder
// of the running program (PREFIX/bin/Kornpc02 reads PREFIX/share/korvantis), or "" when the
// program's own location cannot be read.
std::string installedShareFolder();

class Files {
 public:
  Files(FileSystem& fs, Trap& trap, DriveMap drives = {});

  FileSystem& fs() { return fs_; }
  Trap& trap() { return trap_; }

  // Host path for a program file name, or 0 with path set; otherwise the error number. An
  // existing file whose name differs only in letter case is used; a new file keeps the spelling.
  // A shipped file (below) absent from the working folder is taken from the shipped folder.
  int resolve(const std::string& name, std::string& path) const;

  // The files the program ships (help file, printer forms), named without a folder: read from
  // the working folder when they are there, otherwise from `folder` when it holds a readable
  // copy; without either they are missing as usual.
  void setShippedFiles(std::string folder, std::vector<std::string> names);

  // True when a file of that name exists; never reaches the trap.
  bool PRESENT(const std::string& name) const;
  // Directory search: the host path of the existing file, or "" when there is none.
  std::string find(const std::string& name) const;

  // Trapped whole-file operations.
  std::string readAll(const std::string& name);
  void remove(const std::string& name);
  void rename(const std::string& from, const std::string& to);
  void createIfAbsent(const std::string& name);
  // Puts `bytes` in place of the file in one step (FileSystem::replace): a failure or a kill
  // leaves the old file or none.
  void replace(const std::string& name, std::string_view bytes);
  // Flushes the directory holding the file, so a rename in it survives a crash.
  void syncDirectoryOf(const std::string& name);
  // The host path of the file a name designates, symbolic links followed (the resolved name
  // when there is no such file).
  std::string target(const std::string& name);
  // Copies a file (host paths) to a new name that nothing may hold yet, flushed to disk;
  // 0 or -errno, and nothing left at `to` on a failure.
  int copyFile(const std::string& from, const std::string& to);

  // How long a lock another program holds is waited for before the sharing conflict goes to
  // the trap. Another copy of the program or the companion tool holds it for an operation,
  // which takes a moment; one that keeps changing the file meanwhile is waited for up to five
  // times as long.
  void setLockWait(std::chrono::milliseconds wait) { lockWait_ = wait; }
  std::chrono::milliseconds lockWait() const { return lockWait_; }

  void add(OpenResource* r) { open_.insert(r); }
  void drop(OpenResource* r) { open_.erase(r); }
  size_t openCount() const { return open_.size(); }
  void closeAll();

 private:
  // The name's spelling in the folder regardless of letter case, or "".
  std::string nameIgnoringCase(const std::string& folder, const std::string& name) const;
  // The host path of a readable shipped copy of the file, or "".
  std::string shippedCopy(const std::string& name) const;

  FileSystem& fs_;
  Trap& trap_;
  DriveMap drives_;
  std::string shippedFolder_;
  std::vector<std::string> shippedNames_;
  std::set<OpenResource*> open_;
  std::chrono::milliseconds lockWait_{3000};
};

// A random-access file of fixed-length records, numbered from 1. Opened for reading and
// writing and created when absent; registered while open; closed by its destructor.
class RandomFile : public OpenResource {
 public:
  enum class Lock { None, Shared, Exclusive };
  enum class Access { ReadWrite, ReadOnly, Fresh };
  // ReadWrite creates the file when absent; ReadOnly opens an existing file, which may be
  // write-protected (a shipped help file); Fresh removes whatever has the name (a symbolic link
  // itself, not what it points to) and creates a new empty file that cannot be anything else.
  RandomFile(Files& files, const std::string& name, int recordLength, Lock lock = Lock::None,
             Access access = Access::ReadWrite);
  ~RandomFile() override;
  RandomFile(const RandomFile&) = delete;
  RandomFile& operator=(const RandomFile&) = delete;

  int recordLength() const { return recordLength_; }
  long long length();
  // Length / record length rounded to the nearest whole number.
  int recordCount();
  // Record n; bytes past the end of the file read as zero bytes.
  std::string readRecord(int n);
  // Reads `size` bytes at a byte offset; bytes past the end read as zero bytes.
  std::string readAt(long long offset, size_t size);
  // The same into a buffer the caller keeps, so that scanning a whole file allocates once.
  void readAt(long long offset, size_t size, std::string& into);
  // Writes record n (bytes cut or zero-filled to the record length).
  void writeRecord(int n, std::string_view bytes);
  // Writes bytes at a byte offset (several records in one call).
  void writeAt(long long offset, std::string_view bytes);
  void sync();
  // Flushes the data and the length, not the times: what a crash must not lose.
  void dataSync();
  // What the open file is (its device and inode tell it from other names).
  FileStatus status();
  int descriptor() const { return fd_; }
  // Cuts the file to `length` bytes; returns 0 or the error number instead of handing it to
  // the trap, for undoing a write that was given up.
  int truncateResult(long long length);
  // Flushes to disk and returns 0 or the error number instead of handing it to the trap, for
  // callers that must write everything again before the next flush: after a failed flush the
  // state of the written data is unknown.
  int syncResult();
  void close();
  void closeNow() override { close(); }
  const std::string& path() const { return path_; }

 private:
  Files& files_;
  std::string path_;
  int recordLength_;
  int fd_ = -1;
};

}  // namespace platform

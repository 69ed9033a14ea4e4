// A preloaded library that counts the calls of a program that change files under one folder and
// stops the program, as a kill would, just before a chosen one of them:
//   KORVA_STOP_FOLDER=/abs/folder  only calls on paths under it count (an fd call counts by the
//                                  path /proc/self/fd names, "(deleted)" files included)
//   KORVA_STOP_AT=N                SIGKILL just before the N-th counted call
//   KORVA_STOP_TALLY=/path         at exit, the number of counted calls is written there
//   KORVA_STOP_TORN=1              a write, pwrite or pwrite64 that is the N-th call puts the
//                                  first half of its bytes before the kill, as a kill during a
//                                  long write leaves it
//   KORVA_STOP_FAIL=1              instead of the kill, the N-th call fails with EIO (once), as
//                                  a disk with one bad moment
// Counted: writes of every kind, renames, links, unlinks, truncations, flushes to disk, and the
// opens that may create or truncate. The counting itself uses only stack buffers, an atomic
// counter and system calls, so it stays safe in any context these programs call from.
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>

namespace {

struct Settings {
  bool active = false;
  char folder[PATH_MAX] = {};     // as given, without a trailing slash
  char canonical[PATH_MAX] = {};  // with symbolic links resolved
  long stopAt = 0;
  bool torn = false;
  bool fail = false;
  char tally[PATH_MAX] = {};
};

Settings settings;
std::atomic<int> ready{0};  // 0 not read, 1 being read, 2 read
std::atomic<long> counted{0};

void copyInto(char* to, const char* from) {
  size_t n = strlen(from);
  if (n >= PATH_MAX) n = PATH_MAX - 1;
  memcpy(to, from, n);
  to[n] = '\0';
  while (n > 1 && to[n - 1] == '/') to[--n] = '\0';
}

void readSettings() {
  int expected = 0;
  if (!ready.compare_exchange_strong(expected, 1)) {
    while (ready.load() != 2) {
    }
    return;
  }
  const char* folder = getenv("KORVA_STOP_FOLDER");
  if (folder && folder[0] == '/') {
    copyInto(settings.folder, folder);
    char real[PATH_MAX];
    if (realpath(settings.folder, real)) copyInto(settings.canonical, real);
    const char* at = getenv("KORVA_STOP_AT");
    settings.stopAt = at ? strtol(at, nullptr, 10) : 0;
    const char* tally = getenv("KORVA_STOP_TALLY");
    if (tally) copyInto(settings.tally, tally);
    const char* torn = getenv("KORVA_STOP_TORN");
    settings.torn = torn && torn[0] == '1';
    const char* fail = getenv("KORVA_STOP_FAIL");
    settings.fail = fail && fail[0] == '1';
    settings.active = true;
  }
  ready.store(2);
}

const Settings& current() {
  if (ready.load() != 2) readSettings();
  return settings;
}

bool under(const char* path, const char* folder) {
  const size_t n = strlen(folder);
  return n > 0 && strncmp(path, folder, n) == 0 && (path[n] == '/' || path[n] == '\0');
}

bool inFolder(const char* path) {
  const Settings& s = current();
  return under(path, s.folder) || (s.canonical[0] && under(path, s.canonical));
}

// The same for a path reached through symbolic links to folders: its folder is resolved (the
// name itself is not, so that a link in the folder counts as the folder's).
bool pathInFolder(const char* path) {
  if (inFolder(path)) return true;
  const char* slash = strrchr(path, '/');
  if (!slash || slash == path) return false;
  char parent[PATH_MAX], real[PATH_MAX];
  const size_t n = static_cast<size_t>(slash - path);
  memcpy(parent, path, n);
  parent[n] = '\0';
  if (!realpath(parent, real)) return false;
  return inFolder(real);
}

// The path an open descriptor names ("" when it names none).
void pathOfFd(int fd, char* out) {
  char link[64];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, out, PATH_MAX - 1);
  out[n > 0 ? n : 0] = '\0';
}

// `path` made absolute against the directory of dirfd (AT_FDCWD: the current directory).
void absolute(int dirfd, const char* path, char* out) {
  out[0] = '\0';
  if (!path) return;
  if (path[0] == '/') {
    copyInto(out, path);
    return;
  }
  char base[PATH_MAX];
  if (dirfd == AT_FDCWD) {
    if (!getcwd(base, sizeof base)) return;
  } else {
    pathOfFd(dirfd, base);
  }
  const size_t b = strlen(base), p = strlen(path);
  if (b + 1 + p >= PATH_MAX) return;
  memcpy(out, base, b);
  out[b] = '/';
  memcpy(out + b + 1, path, p + 1);
}

[[noreturn]] void die() {
  syscall(SYS_kill, syscall(SYS_getpid), SIGKILL);
  for (;;) pause();
}

// The chosen call: the kill, or true after setting errno when the call is to fail instead.
bool stop() {
  if (!current().fail) die();
  errno = EIO;
  return true;
}

// Counts a call; true when it is the one to stop before.
bool count() {
  return counted.fetch_add(1) + 1 == current().stopAt;
}

bool countPath(int dirfd, const char* path) {
  if (!current().active) return false;
  char full[PATH_MAX];
  absolute(dirfd, path, full);
  return pathInFolder(full) && count();
}

bool countFd(int fd) {
  if (!current().active) return false;
  char full[PATH_MAX];
  pathOfFd(fd, full);
  return inFolder(full) && count();
}

// True when the call is to fail (in the other mode the process ends here).
bool stopAtPath(int dirfd, const char* path) {
  return countPath(dirfd, path) && stop();
}

bool stopAtFd(int fd) {
  return countFd(fd) && stop();
}

bool stopAtPaths(int fromDir, const char* from, int toDir, const char* to) {
  if (!current().active) return false;
  char a[PATH_MAX], b[PATH_MAX];
  absolute(fromDir, from, a);
  absolute(toDir, to, b);
  return (pathInFolder(a) || pathInFolder(b)) && count() && stop();
}

bool mutatingOpen(int flags) {
  return (flags & (O_CREAT | O_TRUNC)) != 0;
}

// A stdio mode that creates or truncates: "w" and "a" in any form.
bool mutatingMode(const char* mode) {
  return mode && (mode[0] == 'w' || mode[0] == 'a');
}

template <typename F>
F next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// The next definition of the function this wrapper stands for, looked up once.
#define KORVA_NEXT(name, ...)                           \
  using type_##name = __VA_ARGS__;                      \
  static std::atomic<type_##name> real_##name{nullptr}; \
  type_##name fn_##name = real_##name.load();           \
  if (!fn_##name) {                                     \
    fn_##name = next<type_##name>(#name);               \
    real_##name.store(fn_##name);                       \
  }

__attribute__((destructor)) void writeTally() {
  const Settings& s = current();
  if (!s.active || !s.tally[0]) return;
  const int fd = static_cast<int>(
      syscall(SYS_openat, AT_FDCWD, s.tally, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (fd < 0) return;
  char text[32];
  const int n = snprintf(text, sizeof text, "%ld\n", counted.load());
  if (n > 0) syscall(SYS_write, fd, text, static_cast<size_t>(n));
  syscall(SYS_close, fd);
}

__attribute__((constructor)) void start() {
  readSettings();
}

using OpenFn = int (*)(const char*, int, ...);
using OpenAtFn = int (*)(int, const char*, int, ...);

}  // namespace

extern "C" {

ssize_t write(int fd, const void* buf, size_t n) {
  KORVA_NEXT(write, ssize_t(*)(int, const void*, size_t));
  if (countFd(fd)) {
    if (current().torn) fn_write(fd, buf, n / 2);
    if (stop()) return -1;
  }
  return fn_write(fd, buf, n);
}

ssize_t writev(int fd, const struct iovec* iov, int n) {
  KORVA_NEXT(writev, ssize_t(*)(int, const struct iovec*, int));
  if (stopAtFd(fd)) return -1;
  return fn_writev(fd, iov, n);
}

ssize_t pwrite(int fd, const void* buf, size_t n, off_t offset) {
  KORVA_NEXT(pwrite, ssize_t(*)(int, const void*, size_t, off_t));
  if (countFd(fd)) {
    if (current().torn) fn_pwrite(fd, buf, n / 2, offset);
    if (stop()) return -1;
  }
  return fn_pwrite(fd, buf, n, offset);
}

ssize_t pwrite64(int fd, const void* buf, size_t n, off64_t offset) {
  KORVA_NEXT(pwrite64, ssize_t(*)(int, const void*, size_t, off64_t));
  if (countFd(fd)) {
    if (current().torn) fn_pwrite64(fd, buf, n / 2, offset);
    if (stop()) return -1;
  }
  return fn_pwrite64(fd, buf, n, offset);
}

ssize_t pwritev(int fd, const struct iovec* iov, int n, off_t offset) {
  KORVA_NEXT(pwritev, ssize_t(*)(int, const struct iovec*, int, off_t));
  if (stopAtFd(fd)) return -1;
  return fn_pwritev(fd, iov, n, offset);
}

ssize_t pwritev64(int fd, const struct iovec* iov, int n, off64_t offset) {
  KORVA_NEXT(pwritev64, ssize_t(*)(int, const struct iovec*, int, off64_t));
  if (stopAtFd(fd)) return -1;
  return fn_pwritev64(fd, iov, n, offset);
}

ssize_t pwritev2(int fd, const struct iovec* iov, int n, off_t offset, int flags) {
  KORVA_NEXT(pwritev2, ssize_t(*)(int, const struct iovec*, int, off_t, int));
  if (stopAtFd(fd)) return -1;
  return fn_pwritev2(fd, iov, n, offset, flags);
}

int rename(const char* from, const char* to) {
  KORVA_NEXT(rename, int (*)(const char*, const char*));
  if (stopAtPaths(AT_FDCWD, from, AT_FDCWD, to)) return -1;
  return fn_rename(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
  KORVA_NEXT(renameat, int (*)(int, const char*, int, const char*));
  if (stopAtPaths(fromDir, from, toDir, to)) return -1;
  return fn_renameat(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
  KORVA_NEXT(renameat2, int (*)(int, const char*, int, const char*, unsigned));
  if (stopAtPaths(fromDir, from, toDir, to)) return -1;
  return fn_renameat2(fromDir, from, toDir, to, flags);
}

int link(const char* from, const char* to) {
  KORVA_NEXT(link, int (*)(const char*, const char*));
  if (stopAtPath(AT_FDCWD, to)) return -1;
  return fn_link(from, to);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
  KORVA_NEXT(linkat, int (*)(int, const char*, int, const char*, int));
  if (stopAtPath(toDir, to)) return -1;
  return fn_linkat(fromDir, from, toDir, to, flags);
}

int unlink(const char* path) {
  KORVA_NEXT(unlink, int (*)(const char*));
  if (stopAtPath(AT_FDCWD, path)) return -1;
  return fn_unlink(path);
}

int unlinkat(int dir, const char* path, int flags) {
  KORVA_NEXT(unlinkat, int (*)(int, const char*, int));
  if (stopAtPath(dir, path)) return -1;
  return fn_unlinkat(dir, path, flags);
}

// std::filesystem::remove and C's remove() reach unlink inside the C library, out of reach of
// the wrapper above.
int remove(const char* path) {
  KORVA_NEXT(remove, int (*)(const char*));
  if (stopAtPath(AT_FDCWD, path)) return -1;
  return fn_remove(path);
}

int truncate(const char* path, off_t length) {
  KORVA_NEXT(truncate, int (*)(const char*, off_t));
  if (stopAtPath(AT_FDCWD, path)) return -1;
  return fn_truncate(path, length);
}

int ftruncate(int fd, off_t length) {
  KORVA_NEXT(ftruncate, int (*)(int, off_t));
  if (stopAtFd(fd)) return -1;
  return fn_ftruncate(fd, length);
}

int fsync(int fd) {
  KORVA_NEXT(fsync, int (*)(int));
  if (stopAtFd(fd)) return -1;
  return fn_fsync(fd);
}

int fdatasync(int fd) {
  KORVA_NEXT(fdatasync, int (*)(int));
  if (stopAtFd(fd)) return -1;
  return fn_fdatasync(fd);
}

int open(const char* path, int flags, ...) {
  KORVA_NEXT(open, OpenFn);
  mode_t mode = 0;
  if (flags & (O_CREAT | __O_TMPFILE)) {
    va_list ap;
    va_start(ap, flags);
    mode = va_arg(ap, mode_t);
    va_end(ap);
  }
  if (mutatingOpen(flags) && stopAtPath(AT_FDCWD, path)) return -1;
  return fn_open(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  KORVA_NEXT(open64, OpenFn);
  mode_t mode = 0;
  if (flags & (O_CREAT | __O_TMPFILE)) {
    va_list ap;
    va_start(ap, flags);
    mode = va_arg(ap, mode_t);
    va_end(ap);
  }
  if (mutatingOpen(flags) && stopAtPath(AT_FDCWD, path)) return -1;
  return fn_open64(path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...) {
  KORVA_NEXT(openat, OpenAtFn);
  mode_t mode = 0;
  if (flags & (O_CREAT | __O_TMPFILE)) {
    va_list ap;
    va_start(ap, flags);
    mode = va_arg(ap, mode_t);
    va_end(ap);
  }
  if (mutatingOpen(flags) && stopAtPath(dir, path)) return -1;
  return fn_openat(dir, path, flags, mode);
}

int openat64(int dir, const char* path, int flags, ...) {
  KORVA_NEXT(openat64, OpenAtFn);
  mode_t mode = 0;
  if (flags & (O_CREAT | __O_TMPFILE)) {
    va_list ap;
    va_start(ap, flags);
    mode = va_arg(ap, mode_t);
    va_end(ap);
  }
  if (mutatingOpen(flags) && stopAtPath(dir, path)) return -1;
  return fn_openat64(dir, path, flags, mode);
}

// The checked forms a fortified build calls; they never take O_CREAT, but may take O_TRUNC.
int __open_2(const char* path, int flags) {
  KORVA_NEXT(__open_2, int (*)(const char*, int));
  if (mutatingOpen(flags) && stopAtPath(AT_FDCWD, path)) return -1;
  return fn___open_2(path, flags);
}

int __open64_2(const char* path, int flags) {
  KORVA_NEXT(__open64_2, int (*)(const char*, int));
  if (mutatingOpen(flags) && stopAtPath(AT_FDCWD, path)) return -1;
  return fn___open64_2(path, flags);
}

int __openat_2(int dir, const char* path, int flags) {
  KORVA_NEXT(__openat_2, int (*)(int, const char*, int));
  if (mutatingOpen(flags) && stopAtPath(dir, path)) return -1;
  return fn___openat_2(dir, path, flags);
}

int __openat64_2(int dir, const char* path, int flags) {
  KORVA_NEXT(__openat64_2, int (*)(int, const char*, int));
  if (mutatingOpen(flags) && stopAtPath(dir, path)) return -1;
  return fn___openat64_2(dir, path, flags);
}

int creat(const char* path, mode_t mode) {
  KORVA_NEXT(creat, int (*)(const char*, mode_t));
  if (stopAtPath(AT_FDCWD, path)) return -1;
  return fn_creat(path, mode);
}

int creat64(const char* path, mode_t mode) {
  KORVA_NEXT(creat64, int (*)(const char*, mode_t));
  if (stopAtPath(AT_FDCWD, path)) return -1;
  return fn_creat64(path, mode);
}

// std::ofstream opens through fopen, whose open happens inside the C library.
FILE* fopen(const char* path, const char* mode) {
  KORVA_NEXT(fopen, FILE * (*)(const char*, const char*));
  if (mutatingMode(mode) && stopAtPath(AT_FDCWD, path)) return nullptr;
  return fn_fopen(path, mode);
}

FILE* fopen64(const char* path, const char* mode) {
  KORVA_NEXT(fopen64, FILE * (*)(const char*, const char*));
  if (mutatingMode(mode) && stopAtPath(AT_FDCWD, path)) return nullptr;
  return fn_fopen64(path, mode);
}

}  // extern "C"

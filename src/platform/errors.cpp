// errno mappings and the trap runner.
#include "platform/errors.h"

#include <cerrno>

namespace platform {

// pathMissing affects ENOENT alone, telling a missing directory from a missing file. An errno
// without a case of its own becomes DeviceIoError.
int errorNumberFor(int e, bool pathMissing) {
  switch (e) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return err::DiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
    case EWOULDBLOCK:
#if EAGAIN != EWOULDBLOCK
    // Where both names have the same value, a second case label would not compile.
    case EAGAIN:
#endif
    case EDEADLK:
    case ENOLCK:
    case ETXTBSY:
    case EBUSY:
      return err::PermissionDenied;
    case ENOENT:
      return pathMissing ? err::PathNotFound : err::FileNotFound;
    case ENOTDIR:
    case ELOOP:
      return err::PathNotFound;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
      return err::BadFilename;
    case ESPIPE:
      return err::BadFileMode;
    case EBADF:
      return err::BadFileNameOrNumber;
    case EEXIST:
      return err::FileAlreadyExists;
    case EISDIR:
    case ENOTEMPTY:
      return err::PathFileAccessError;
    case EXDEV:
      return err::RenameAcrossDisks;
    case EMFILE:
    case ENFILE:
      return err::TooManyFiles;
    case ENOMEM:
      return err::OutOfMemory;
    case ENXIO:
    case ENODEV:
    case ENOTCONN:
    case ECONNREFUSED:
    case EHOSTUNREACH:
    case EHOSTDOWN:
    case ENETUNREACH:
    case ENETDOWN:
      return err::DeviceUnavailable;
    case EPIPE:
    case ECONNRESET:
      return err::DeviceFault;
    case ENOMEDIUM:
      return err::DiskNotReady;
    case EMEDIUMTYPE:
      return err::DiskMediaError;
    case ENOTSUP:
#if EOPNOTSUPP != ENOTSUP
    case EOPNOTSUPP:
#endif
      return err::FeatureUnavailable;
    // Trap::run repeats the operation on this number without asking the handler.
    case EINTR:
      return err::Interrupted;
    case EIO:
    case ETIMEDOUT:
    default:
      return err::DeviceIoError;
  }
}

// The same errno can mean something else on a printer: ENOSPC is a lack of paper instead of a full
// disk, and EACCES an unavailable device instead of a denied permission. Values not listed fall
// back to the general mapping.
int printerErrorNumberFor(int e) {
  switch (e) {
    case ENOSPC:
      return err::OutOfPaper;
    case ENOENT:
    case ENOTDIR:
    case ENXIO:
    case ENODEV:
    case EACCES:
    case EPERM:
      return err::DeviceUnavailable;
    case EAGAIN:
    case EBUSY:
    case ETIMEDOUT:
      return err::DeviceTimeout;
    case EIO:
    case EPIPE:
      return err::DeviceFault;
    default:
      return errorNumberFor(e);
  }
}

// Throws instead of answering, so Trap's run() and raise() are left at once while this handler is
// in place.
Recovery StartupTrap::HandleRuntimeError(int errorNumber, int errorLine) {
  throw StartupFailure{errorNumber, errorLine};
}

// A null handler selects the startup one. A handler passed in is kept as a bare pointer, so it
// must outlive its use here.
Trap::Trap(ErrorTrap* initial) : trap_(initial ? initial : &startup_) {}

// Any answer other than Abandon or End returns normally, and the caller carries on.
void Trap::obey(Recovery r) {
  if (r == Recovery::Abandon) throw AbandonAction{};
  if (r == Recovery::End) throw EndProgram{};
}

// The operation returns 0 for success or an error number. It may run many times, so it must be
// repeatable from its start. An answer that is neither Retry, Abandon nor End makes run() return
// although the operation failed.
void Trap::run(const std::function<int()>& op, int line) {
  for (;;) {
    int number = op();
    if (number == 0) return;
    if (number == err::Interrupted) continue;
    Recovery r = trap_->HandleRuntimeError(number, line);
    if (r == Recovery::Retry) continue;
    obey(r);
  }
}

// There is no operation to repeat here, so Retry simply returns to the caller.
void Trap::raise(int errorNumber, int line) {
  obey(trap_->HandleRuntimeError(errorNumber, line));
}

void Trap::raise(int errorNumber, const std::vector<std::string>& detail, int line) {
  obey(trap_->HandleFileError(errorNumber, line, detail));
}

}  // namespace platform

// The printer destinations of this machine: an appended file, a printer device or FIFO written
// without blocking past a deadline (with the line-printer status where the driver offers it),
// and a print queue command fed through a pipe, each optionally turned into UTF-8 text.
#include "platform/printer.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/cp437.h"

extern char** environ;

namespace platform {

namespace {

using SteadyClock = std::chrono::steady_clock;

// write() with SIGPIPE held back, so a reader that went away is an EPIPE result instead of
// the end of the program.
long writeQuietly(int fd, const char* data, size_t n) {
  sigset_t pipeSignal, old;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &old);
  long r = ::write(fd, data, n);
  int saved = errno;
  if (r < 0 && saved == EPIPE) {
    timespec zero{};
    sigtimedwait(&pipeSignal, nullptr, &zero);
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  errno = saved;
  return r;
}

// Print queue commands still running when their printout ended, collected once they finish so
// that none is left behind as a zombie.
std::vector<pid_t>& unfinishedCommands() {
  static std::vector<pid_t> pids;
  return pids;
}

// A device, FIFO, pipe or file written without blocking: data that is not taken within the
// deadline is a timeout. Failures of a file are disk failures, of anything else device
// failures. A command's process is waited for when the port closes, for as long as a write may
// take; a command that ends with a failure status is a device fault.
class StreamPort : public PrinterPort {
 public:
  StreamPort(int fd, double timeoutSeconds, bool device, pid_t child = -1)
      : fd_(fd), timeout_(timeoutSeconds), device_(device), child_(child) {
    int status = 0;
    hasStatus_ = child < 0 && ::ioctl(fd_, LPGETSTATUS, &status) == 0;
  }
  ~StreamPort() override { close(); }

  int write(std::string_view bytes) override {
    auto deadline = SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                             std::chrono::duration<double>(timeout_));
    if (int e = statusError(deadline)) return e;
    while (!bytes.empty()) {
      auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
      if (left.count() <= 0) return err::DeviceTimeout;
      pollfd p{fd_, POLLOUT, 0};
      int ready = ::poll(&p, 1, static_cast<int>(left.count()));
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0) return errorFor(errno);
      if (ready == 0) return err::DeviceTimeout;
      if (p.revents & (POLLERR | POLLHUP) && !(p.revents & POLLOUT)) return err::DeviceFault;
      long n = writeQuietly(fd_, bytes.data(), bytes.size());
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n < 0) return errorFor(errno);
      bytes.remove_prefix(static_cast<size_t>(n));
    }
    return 0;
  }

  int close() override {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (child_ <= 0) return 0;
    const pid_t child = child_;
    child_ = -1;
    // The queue command normally finishes at once; one that does not is left to finish on its
    // own rather than holding up the program, and is collected later.
    auto deadline = SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                             std::chrono::duration<double>(timeout_));
    for (;;) {
      int status = 0;
      const pid_t r = ::waitpid(child, &status, WNOHANG);
      if (r == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : err::DeviceFault;
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) return 0;
      if (SteadyClock::now() >= deadline) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    unfinishedCommands().push_back(child);
    return 0;
  }

 private:
  int errorFor(int e) const { return device_ ? printerErrorNumberFor(e) : errorNumberFor(e); }

  // The line-printer status lines: paper out, off line (not selected), error (active low). A
  // printer that is off line is given until the deadline to come back, so that the trap's
  // silent retries of a timeout do not spin.
  int statusError(SteadyClock::time_point deadline) {
    if (!hasStatus_) return 0;
    for (;;) {
      int status = 0;
      if (::ioctl(fd_, LPGETSTATUS, &status) != 0) return 0;
      if (status & LP_POUTPA) return err::OutOfPaper;
      if (status & LP_PSELECD) return (status & LP_PERRORP) ? 0 : err::DeviceFault;
      if (SteadyClock::now() >= deadline) return err::DeviceTimeout;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }

  int fd_;
  double timeout_;
  bool device_;
  pid_t child_;
  bool hasStatus_ = false;
};

int openPath(const PrinterDestination& d, std::unique_ptr<PrinterPort>& port) {
  struct stat st {};
  bool exists = ::stat(d.path.c_str(), &st) == 0;
  bool device =
      exists ? (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) : d.path.rfind("/dev/", 0) == 0;
  if (device) {
    int fd = ::open(d.path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return printerErrorNumberFor(errno);
    port = std::make_unique<StreamPort>(fd, d.timeoutSeconds, true);
    return 0;
  }
  int fd = ::open(d.path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  // With O_CREAT a missing name can only be a missing folder.
  if (fd < 0) return errorNumberFor(errno, errno == ENOENT);
  port = std::make_unique<StreamPort>(fd, d.timeoutSeconds, false);
  return 0;
}

int openCommand(const PrinterDestination& d, std::unique_ptr<PrinterPort>& port) {
  collectPrintCommands();
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return errorNumberFor(errno);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  // The queue command's own messages would land on the program's screen.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const auto& w : d.command) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  int r = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[0]);
  if (r != 0) {
    ::close(fds[1]);
    return err::DeviceUnavailable;
  }
  ::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK);
  port = std::make_unique<StreamPort>(fds[1], d.timeoutSeconds, true, pid);
  return 0;
}

// Sends the printout on as UTF-8 text; each piece converts on its own, so a repeated send
// sends the same text again.
class TextPort : public PrinterPort {
 public:
  explicit TextPort(std::unique_ptr<PrinterPort> inner) : inner_(std::move(inner)) {}
  int write(std::string_view bytes) override { return inner_->write(cp437::toUtf8Text(bytes)); }
  int close() override { return inner_->close(); }

 private:
  std::unique_ptr<PrinterPort> inner_;
};

class DestinationDevice : public PrinterDevice {
 public:
  explicit DestinationDevice(PrinterDestination d) : d_(std::move(d)) {}
  int open(std::unique_ptr<PrinterPort>& port) override {
    int e =
        d_.kind == PrinterDestination::Kind::Command ? openCommand(d_, port) : openPath(d_, port);
    if (e == 0 && d_.text) port = std::make_unique<TextPort>(std::move(port));
    return e;
  }

 private:
  PrinterDestination d_;
};

// Stands for a setting that could not be read: every open reports the device unavailable.
class UnavailableDevice : public PrinterDevice {
 public:
  int open(std::unique_ptr<PrinterPort>&) override { return err::DeviceUnavailable; }
};

}  // namespace

bool splitCommand(std::string_view line, std::vector<std::string>& words) {
  std::vector<std::string> out;
  std::string word;
  bool inWord = false;
  char quote = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (quote == '\'') {
      if (c == '\'')
        quote = 0;
      else
        word += c;
    } else if (c == '\\' && quote != '\'') {
      if (++i == line.size()) return false;
      word += line[i];
      inWord = true;
    } else if (quote == '"') {
      if (c == '"')
        quote = 0;
      else
        word += c;
    } else if (c == '\'' || c == '"') {
      quote = c;
      inWord = true;
    } else if (c == ' ' || c == '\t') {
      if (inWord) out.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (quote) return false;
  if (inWord) out.push_back(word);
  words = std::move(out);
  return true;
}

bool parsePrinterSetting(std::string_view setting, PrinterDestination& out) {
  PrinterDestination d;
  constexpr std::string_view kText = "text:";
  if (setting.substr(0, kText.size()) == kText) {
    setting.remove_prefix(kText.size());
    if (setting.empty()) return false;
    d.text = true;
  }
  if (!setting.empty() && setting[0] == '|') {
    d.kind = PrinterDestination::Kind::Command;
    if (!splitCommand(setting.substr(1), d.command) || d.command.empty()) return false;
  } else if (!setting.empty()) {
    d.path = std::string(setting);
  }
  d.timeoutSeconds = out.timeoutSeconds;
  out = std::move(d);
  return true;
}

void collectPrintCommands() {
  std::erase_if(unfinishedCommands(),
                [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
}

std::unique_ptr<PrinterDevice> makePrinterDevice(PrinterDestination destination) {
  return std::make_unique<DestinationDevice>(std::move(destination));
}

std::unique_ptr<PrinterDevice> printerFromEnvironment() {
  const char* setting = std::getenv("KORVA_PRINTER");
  PrinterDestination d;
  if (!parsePrinterSetting(setting ? setting : "", d)) return std::make_unique<UnavailableDevice>();
  return makePrinterDevice(std::move(d));
}

Printer::Printer(Files& files, PrinterDevice& device) : files_(files) {
  files_.trap().run([&] {
    port_.reset();
    return device.open(port_);
  });
  files_.add(this);
}

Printer::~Printer() {
  close();
}

void Printer::send(std::string_view bytes) {
  files_.trap().run([&] { return port_ ? port_->write(bytes) : err::BadFileNameOrNumber; });
}

void Printer::finish() {
  if (!port_) return;
  const int e = port_->close();
  port_.reset();
  files_.drop(this);
  if (e) files_.trap().raise(e);
}

void Printer::close() {
  if (!port_) return;
  port_->close();
  port_.reset();
  files_.drop(this);
}

}  // namespace platform

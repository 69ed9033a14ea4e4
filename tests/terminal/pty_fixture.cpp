// The test pseudo-terminal.
#include "terminal/pty_fixture.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace testing_support {

// Opens both ends of a pseudo-terminal and holds the slave until destruction, so modes() can still
// be read after a child that used it has ended. A thread moves bytes from the master into
// collected_, which mutex_ guards and output() empties. hangUp() joins that thread before it
// closes the master, so no poll runs on a closed descriptor. The destructor takes the same path,
// and a second hangUp() finds nothing left to do.
Pty::Pty(int rows, int cols, bool collect) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
    throw std::runtime_error("no pseudo-terminal");
  slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ < 0) throw std::runtime_error("cannot open the pseudo-terminal");
  resize(rows, cols);
  if (collect) start();
}

void Pty::start() {
  if (!reader_.joinable()) reader_ = std::thread([this] { collect(); });
}

Pty::~Pty() {
  hangUp();
  close(slave_);
}

void Pty::hangUp() {
  stop_ = true;
  if (reader_.joinable()) reader_.join();
  if (master_ >= 0) close(master_);
  master_ = -1;
}

void Pty::collect() {
  char buf[4096];
  while (!stop_) {
    pollfd p{master_, POLLIN, 0};
    // The 20 ms limit brings the loop back to stop_ even when nothing is written, so the join in
    // hangUp() ends soon.
    if (poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN)) continue;
    ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0) continue;
    std::lock_guard lock(mutex_);
    collected_.append(buf, static_cast<size_t>(n));
  }
}

void Pty::type(const std::string& bytes) {
  if (write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
    throw std::runtime_error("cannot type into the pseudo-terminal");
}

void Pty::resize(int rows, int cols) {
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  ioctl(master_, TIOCSWINSZ, &ws);
}

std::string Pty::output() {
  // Waits until nothing new has come for a moment (at most two seconds in all).
  size_t seen = static_cast<size_t>(-1);
  for (int i = 0; i < 40; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::lock_guard lock(mutex_);
    // Two equal sizes 50 ms apart count as a pause. The start value of seen cannot match, so an
    // empty buffer takes two rounds as well.
    if (collected_.size() == seen) break;
    seen = collected_.size();
  }
  std::lock_guard lock(mutex_);
  return std::exchange(collected_, {});
}

void Pty::discard() {
  std::lock_guard lock(mutex_);
  collected_.clear();
}

termios Pty::modes() const {
  termios t{};
  tcgetattr(slave_, &t);
  return t;
}

}  // namespace testing_support

// A pseudo-terminal for tests of the real terminal backend: the program side is `slave`, and
// everything written to it is collected from the other side by a thread.
#pragma once
#include <termios.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace testing_support {

class Pty {
 public:
  // Collection starts at once, or, with `collect` false, at start(): a test that forks starts it
  // after the fork, so that the child has no thread that could hold a lock it needs.
  Pty(int rows, int cols, bool collect = true);
  ~Pty();
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  void start();
  int slave() const { return slave_; }
  // Bytes as a terminal sends them for typed keys.
  void type(const std::string& bytes);
  void resize(int rows, int cols);
  // Everything written to the terminal since the last call, once output has paused.
  std::string output();
  // Drops what has been collected, without waiting.
  void discard();
  termios modes() const;
  // Closes the terminal's other side, as when a terminal window is closed.
  void hangUp();

 private:
  void collect();

  int master_ = -1;
  int slave_ = -1;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::string collected_;
  std::thread reader_;
};

}  // namespace testing_support

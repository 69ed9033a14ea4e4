// The one-line progress of a long korvanpc command on standard error: the characters done of
// all, the rate and the time left, redrawn at most ten times a second and cleared at the end.
// Shown only when standard error is a terminal, never into a pipe or a file.
#pragma once
#include <chrono>
#include <string>
#include <string_view>

#include "roster/output.h"

namespace korvanpc {

// Commands of more characters than this show their progress (a PDF always does).
inline constexpr long long kProgressFrom = 10000;

// The line for `done` of `total` characters after `seconds`: "export: 12000 of 50000
// characters (24%), 8000 a second, 5 s left"; the rate and time left once a moment has passed.
std::string progressLine(std::string_view what, long long done, long long total, double seconds);

class Progress : public roster::Progress {
 public:
  // Shown when standard error is a terminal, `quiet` is not set and the command is long: more
  // than kProgressFrom characters, or `always` (a PDF).
  Progress(std::string_view what, long long total, bool quiet, bool always = false);
  ~Progress() override;
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // One more character done.
  void step() override;

 private:
  void draw();

  std::string what_;
  long long total_;
  long long done_ = 0;
  bool shown_;
  size_t width_ = 0;  // of the line on the terminal, to clear it
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point drawn_{};
};

}  // namespace korvanpc

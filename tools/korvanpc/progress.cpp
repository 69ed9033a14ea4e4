// The progress line: worked out from the count and the clock, written to standard error with a
// carriage return so that each new line covers the last.
#include "progress.h"

#include <unistd.h>

#include <cmath>
#include <iostream>

namespace korvanpc {

std::string progressLine(std::string_view what, long long done, long long total, double seconds) {
  std::string line = std::string(what) + ": " + std::to_string(done) + " of " +
                     std::to_string(total) + " characters (" +
                     std::to_string(total > 0 ? done * 100 / total : 100) + "%)";
  if (seconds >= 0.2 && done > 0) {
    const double rate = static_cast<double>(done) / seconds;
    const long long left =
        static_cast<long long>(std::ceil(static_cast<double>(total - done) / rate));
    line += ", " + std::to_string(static_cast<long long>(rate)) + " a second, " +
            (left >= 60 ? std::to_string(left / 60) + " min " + std::to_string(left % 60) + " s"
                        : std::to_string(left) + " s") +
            " left";
  }
  return line;
}

Progress::Progress(std::string_view what, long long total, bool quiet, bool always)
    : what_(what),
      total_(total),
      shown_(!quiet && (always || total > kProgressFrom) && isatty(STDERR_FILENO)) {
  if (shown_) draw();
}

Progress::~Progress() {
  if (shown_ && width_ > 0) std::cerr << '\r' << std::string(width_, ' ') << '\r' << std::flush;
}

void Progress::step() {
  ++done_;
  // The clock is read every 64 characters only: most steps cost an increment.
  if (!shown_ || (done_ % 64 != 0 && done_ != total_)) return;
  if (std::chrono::steady_clock::now() - drawn_ >= std::chrono::milliseconds(100)) draw();
}

void Progress::draw() {
  drawn_ = std::chrono::steady_clock::now();
  const double seconds = std::chrono::duration<double>(drawn_ - start_).count();
  std::string line = progressLine(what_, done_, total_, seconds);
  const size_t width = line.size();
  if (width < width_) line.append(width_ - width, ' ');  // covers the end of a longer line
  width_ = std::max(width_, width);
  std::cerr << '\r' << line << std::flush;
}

}  // namespace korvanpc

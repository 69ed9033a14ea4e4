// A small terminal to replay what the screen diff sends and read the screen back cell by cell:
// cursor addressing and relative moves, carriage return and line feed, UTF-8 text with the late
// wrap at the last column, erasing (in the current background, or in the terminal's own where it
// does not erase in colour), the repeat of the last character, colours and video attributes.
// Sequences it does not know, a repeat with no character just before it, and a scroll are noted
// as faults, so that a test sees them. Header only: the terminal output benchmark uses it too.
// Rows and columns count from 1.
#pragma once
#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

class TerminalEmulator {
 public:
  struct Behaviour {
    bool erasesInColour = true;
    // false: a repeat after a character of several UTF-8 bytes does nothing (as tmux 3.3 does).
    bool repeatsWideCharacters = true;
  };
  struct Pen {
    int fg = -1, bg = -1;  // terminal colour numbers, -1 the terminal's own
    bool bold = false, blink = false, reverse = false;
    bool operator==(const Pen&) const = default;
  };
  struct Cell {
    char32_t ch = ' ';
    Pen pen;
  };

  TerminalEmulator(int rows, int cols) : TerminalEmulator(rows, cols, Behaviour{true, true}) {}
  TerminalEmulator(int rows, int cols, Behaviour behaviour)
      : rows_(rows),
        cols_(cols),
        behaviour_(behaviour),
        cells_(static_cast<size_t>(rows * cols)),
        writtenTo_(static_cast<size_t>(rows), 0) {}

  void feed(std::string_view bytes) {
    for (unsigned char b : bytes) byte(b);
  }

  const Cell& at(int row, int col) const { return cells_[index(row - 1, col - 1)]; }
  int row() const { return row_ + 1; }
  // 0 while the cursor waits at the last column to wrap.
  int col() const { return wrapPending_ ? 0 : col_ + 1; }
  const Pen& pen() const { return pen_; }
  // The last column written since the row was last erased whole: what a terminal multiplexer
  // keeps of the row.
  int writtenTo(int row) const { return writtenTo_[static_cast<size_t>(row - 1)]; }
  const std::vector<std::string>& faults() const { return faults_; }

 private:
  enum class State { Text, Escape, Charset, Csi, Osc };
  int rows_, cols_;
  Behaviour behaviour_;
  std::vector<Cell> cells_;
  std::vector<int> writtenTo_;
  std::vector<std::string> faults_;
  Pen pen_;
  State state_ = State::Text;
  std::string sequence_;
  char32_t utf8_ = 0;
  int utf8Left_ = 0;
  int row_ = 0, col_ = 0;
  bool wrapPending_ = false;
  bool lastPrinted_ = false;  // the last thing received was a printed character
  char32_t last_ = 0;

  size_t index(int row, int col) const { return static_cast<size_t>(row * cols_ + col); }

  void fault(const std::string& what) { faults_.push_back(what); }

  void byte(unsigned char b) {
    switch (state_) {
      case State::Text:
        return text(b);
      case State::Escape:
        if (b != '[') lastPrinted_ = false;
        if (b == '[') {
          state_ = State::Csi;
          sequence_.clear();
        } else if (b == ']') {
          state_ = State::Osc;
        } else if (b == '(' || b == ')') {
          state_ = State::Charset;
        } else {
          state_ = State::Text;
          if (b != '=' && b != '>') fault(std::string("ESC ") + static_cast<char>(b));
        }
        return;
      case State::Charset:
        state_ = State::Text;
        return;
      case State::Osc:
        if (b == 7 || b == '\\') state_ = State::Text;
        return;
      case State::Csi:
        if (b >= 0x40 && b <= 0x7e) {
          state_ = State::Text;
          csi(static_cast<char>(b));
        } else {
          sequence_ += static_cast<char>(b);
        }
        return;
    }
  }

  void text(unsigned char b) {
    if (utf8Left_ > 0) {
      if ((b & 0xc0) == 0x80) {
        utf8_ = (utf8_ << 6) | (b & 0x3f);
        if (--utf8Left_ == 0) put(utf8_);
        return;
      }
      utf8Left_ = 0;
      fault("a UTF-8 character cut short");
    }
    if (b >= 0x20 && b < 0x7f) return put(b);
    if (b >= 0xc0 && b < 0xf8) {
      utf8Left_ = b >= 0xf0 ? 3 : b >= 0xe0 ? 2 : 1;
      utf8_ = b & (0x3f >> utf8Left_);
      return;
    }
    if (b == 0x1b) {
      state_ = State::Escape;  // a repeat may follow
      return;
    }
    lastPrinted_ = false;
    switch (b) {
      case '\r':
        col_ = 0;
        wrapPending_ = false;
        break;
      case '\n':
        if (row_ == rows_ - 1)
          fault("scrolled");
        else
          ++row_;
        break;
      case '\b':
        wrapPending_ = false;
        col_ = std::max(col_ - 1, 0);
        break;
      case 0x07:
      case 0x0e:
      case 0x0f:
        break;
      default:
        fault("control byte " + std::to_string(b));
    }
  }

  void put(char32_t ch) {
    if (wrapPending_) {
      wrapPending_ = false;
      col_ = 0;
      if (row_ == rows_ - 1)
        fault("scrolled");
      else
        ++row_;
    }
    cells_[index(row_, col_)] = {ch, pen_};
    writtenTo_[static_cast<size_t>(row_)] =
        std::max(writtenTo_[static_cast<size_t>(row_)], col_ + 1);
    if (col_ == cols_ - 1)
      wrapPending_ = true;
    else
      ++col_;
    lastPrinted_ = true;
    last_ = ch;
  }

  void erase(int row, int from, int to) {
    const Pen erased{-1, behaviour_.erasesInColour ? pen_.bg : -1};
    for (int c = from; c < to; ++c) cells_[index(row, c)] = {' ', erased};
    if (from == 0 && to == cols_) writtenTo_[static_cast<size_t>(row)] = 0;
  }

  void csi(char final) {
    const bool repeat = final == 'b' && lastPrinted_;
    lastPrinted_ = false;
    const std::string whole = "CSI " + sequence_ + final;
    if (!sequence_.empty() && (sequence_[0] == '?' || sequence_[0] == '>')) {
      if (final != 'h' && final != 'l' && final != 'c') fault(whole);
      return;
    }
    if (!sequence_.empty() && sequence_.back() == ' ') {
      if (final != 'q') fault(whole);
      return;
    }
    std::vector<int> p;
    for (size_t at = 0; at <= sequence_.size();) {
      const size_t end = std::min(sequence_.find(';', at), sequence_.size());
      p.push_back(end > at ? std::atoi(sequence_.substr(at, end - at).c_str()) : 0);
      at = end + 1;
    }
    auto arg = [&](size_t i, int otherwise) { return i < p.size() && p[i] ? p[i] : otherwise; };
    if (final != 'm' && final != 'b') wrapPending_ = false;
    switch (final) {
      case 'H':
      case 'f':
        row_ = std::clamp(arg(0, 1) - 1, 0, rows_ - 1);
        col_ = std::clamp(arg(1, 1) - 1, 0, cols_ - 1);
        break;
      case 'G':
        col_ = std::clamp(arg(0, 1) - 1, 0, cols_ - 1);
        break;
      case 'd':
        row_ = std::clamp(arg(0, 1) - 1, 0, rows_ - 1);
        break;
      case 'C':
        col_ = std::min(col_ + arg(0, 1), cols_ - 1);
        break;
      case 'D':
        col_ = std::max(col_ - arg(0, 1), 0);
        break;
      case 'A':
        row_ = std::max(row_ - arg(0, 1), 0);
        break;
      case 'B':
        row_ = std::min(row_ + arg(0, 1), rows_ - 1);
        break;
      case 'X':
        erase(row_, col_, std::min(col_ + arg(0, 1), cols_));
        break;
      case 'K':
        if (arg(0, 0) == 0) erase(row_, col_, cols_);
        if (arg(0, 0) == 1) erase(row_, 0, col_ + 1);
        if (arg(0, 0) == 2) erase(row_, 0, cols_);
        break;
      case 'J':
        if (arg(0, 0) == 0) {
          erase(row_, col_, cols_);
          for (int r = row_ + 1; r < rows_; ++r) erase(r, 0, cols_);
        } else if (arg(0, 0) == 2) {
          for (int r = 0; r < rows_; ++r) erase(r, 0, cols_);
        }
        break;
      case 'b':
        if (!repeat) {
          fault("a repeat with no character just before it");
        } else {
          const char32_t ch = last_;
          if (ch < 0x80 || behaviour_.repeatsWideCharacters)
            for (int i = 0; i < arg(0, 1); ++i) put(ch);
          lastPrinted_ = true;
        }
        break;
      case 'm':
        sgr(p, whole);
        break;
      case 'h':
      case 'l':
      case 'r':
      case 't':
        break;
      default:
        fault(whole);
    }
  }

  void sgr(const std::vector<int>& p, const std::string& whole) {
    for (size_t i = 0; i < p.size(); ++i) {
      const int v = p[i];
      if (v == 0) {
        pen_ = Pen{};
      } else if (v == 1 || v == 5 || v == 7) {
        (v == 1 ? pen_.bold : v == 5 ? pen_.blink : pen_.reverse) = true;
      } else if (v == 22 || v == 25 || v == 27) {
        (v == 22 ? pen_.bold : v == 25 ? pen_.blink : pen_.reverse) = false;
      } else if (v >= 30 && v <= 37) {
        pen_.fg = v - 30;
      } else if (v >= 90 && v <= 97) {
        pen_.fg = v - 90 + 8;
      } else if (v == 39) {
        pen_.fg = -1;
      } else if (v >= 40 && v <= 47) {
        pen_.bg = v - 40;
      } else if (v >= 100 && v <= 107) {
        pen_.bg = v - 100 + 8;
      } else if (v == 49) {
        pen_.bg = -1;
      } else if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5) {
        (v == 38 ? pen_.fg : pen_.bg) = p[i + 2];
        i += 2;
      } else if (v != 10) {  // 10: the first font, which the Linux console's reset names
        fault(whole);
      }
    }
  }
};

}  // namespace testing_support

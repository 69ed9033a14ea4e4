// The output formats: one writer per format, fed one character at a time so that a batch of
// any size streams to its file.
#pragma once
#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "formats/character.h"

namespace formats {

// Pdf is written by the pdf library (src/pdf), which needs Cairo and Pango; makeWriter here
// makes every other one.
enum class Format { Text, Markdown, Json, Csv, Html, Pdf };

// A name of the format table (formats/format_table.h): "text", "markdown", ...
std::optional<Format> formatNamed(std::string_view name);

// How the page formats (HTML printed, PDF) lay characters out: one sheet per page, four cards
// or eight mini cards per page, or a roster of one band per character (formats/handout.h).
enum class Layout { Sheet, Card, Mini, Roster };
// A layout name of the format table: "sheet", "card", "mini", "roster".
std::optional<Layout> layoutNamed(std::string_view name);

struct Paper {
  std::string_view name;  // "a4", "letter"
  double widthMm, heightMm;
};
extern const Paper kA4;
extern const Paper kLetter;
// "a4" or "letter" in any letter case; nullptr for anything else.
const Paper* paperNamed(std::string_view name);
// The paper size the system names, as paperconf finds it: $PAPERSIZE, else the first word of
// the file $PAPERCONF or /etc/papersize, else the locale's LC_PAPER; A4 when that is none or
// a size other than A4 and letter.
const Paper& systemPaper();
// The same from those settings as given (nullopt: not set; locale sizes in millimetres).
const Paper& paperFromSettings(std::optional<std::string_view> papersize,
                               std::optional<std::string_view> papersizeFile,
                               std::optional<std::pair<int, int>> localeSizeMm);
// The sizes of the PDF and of the printed HTML, in points, and the margin every side keeps
// clear: wide enough that a home printer clips nothing.
inline constexpr double kPointsPerMm = 72 / 25.4;
inline constexpr double kMarginMm = 15;

struct WriterOptions {
  Layout layout = Layout::Sheet;
  const Paper* paper = &kA4;
  bool notes = true;  // false: a player's handout, without the game master's notes
};

// Text gathered in place: room is made for a piece before it is written, so that each piece
// is copied once and no byte is checked for room on its own.
class TextBlock {
 public:
  // Room for `n` more bytes at the pointer; wrote() then says where they end.
  char* room(size_t n) { return text_.size() - used_ >= n ? text_.data() + used_ : grow(n); }
  void wrote(const char* end) { used_ = static_cast<size_t>(end - text_.data()); }
  void append(std::string_view piece) {
    std::copy(piece.begin(), piece.end(), room(piece.size()));
    used_ += piece.size();
  }
  std::string_view text() const { return {text_.data(), used_}; }
  size_t size() const { return used_; }
  void clear() { used_ = 0; }

 private:
  char* grow(size_t n) {
    text_.resize(std::max(2 * text_.size(), used_ + n));
    return text_.data() + used_;
  }
  std::string text_;
  size_t used_ = 0;
};

class Writer {
 public:
  explicit Writer(std::ostream& out) : out(out) {}
  virtual ~Writer() = default;
  virtual void begin() {}
  virtual void write(const Character& c) = 0;
  virtual void end() {}

  // A writer whose text for a character depends on nothing but the character and how many came
  // before can make that text apart, on any thread (piece), and take such texts in order
  // instead of writing the characters one by one (take); begin and end stay as they are.
  virtual bool makesPieces() const { return false; }
  // Appends what write(c) would write as the character after `before` others.
  virtual void piece(const Character&, long long /*before*/, TextBlock&) const {}
  // Writes the pieces of the next `characters` characters, joined in order.
  virtual void take(std::string_view /*pieces*/, long long /*characters*/) {}

 protected:
  std::ostream& out;
};

// A writer that makes pieces and gathers them in one buffer, handed to the stream a block at
// a time: a file stream passes every write of a kilobyte or more straight to the system, which
// would be one call per character.
class PieceWriter : public Writer {
 public:
  using Writer::Writer;
  void write(const Character& c) override {
    piece(c, written, buffer);
    ++written;
    if (buffer.size() >= kBlock) flush();
  }
  void end() override { flush(); }
  bool makesPieces() const override { return true; }
  void take(std::string_view pieces, long long characters) override {
    flush();
    out.write(pieces.data(), static_cast<std::streamsize>(pieces.size()));
    written += characters;
  }

 protected:
  static constexpr size_t kBlock = 1 << 20;
  void flush() {
    out.write(buffer.text().data(), static_cast<std::streamsize>(buffer.size()));
    buffer.clear();
  }
  long long written = 0;  // characters written or taken so far
  TextBlock buffer;
};

// Any format but Pdf (for Pdf: std::invalid_argument). The options shape only HTML.
std::unique_ptr<Writer> makeWriter(Format format, std::ostream& out,
                                   const WriterOptions& options = {});

// Writes them all, begin to end.
void writeAll(Format format, std::ostream& out, const std::vector<Character>& characters,
              const WriterOptions& options = {});

}  // namespace formats

// The streaming JSON reader: the parser's entries, one at a time, through the entry check; and
// for a text that does not parse, where it stops, as the JSON library tells it.
#include "formats/json_stream.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "formats/json_entry.h"
#include "formats/json_parser.h"

namespace formats {
namespace {

// The bytes of a stream one at a time for the JSON library, counting the lines on the way.
class CountedText {
 public:
  explicit CountedText(std::istream& in) : in_(*in.rdbuf()) {}

  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;
    explicit Iterator(CountedText* text = nullptr) : text_(text) {}
    char operator*() const { return static_cast<char>(text_->in_.sgetc()); }
    Iterator& operator++() {
      text_->take();
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const Iterator& o) const { return done() == o.done(); }
    bool operator!=(const Iterator& o) const { return !(*this == o); }

   private:
    bool done() const { return !text_ || text_->in_.sgetc() == std::streambuf::traits_type::eof(); }
    CountedText* text_;
  };

  Iterator begin() { return Iterator(this); }
  Iterator end() { return Iterator(); }

  // Line and column (from 1) of the place before byte `position` (from 1), as they are counted
  // in the whole text.
  std::pair<long long, long long> place(size_t position) const {
    const bool end = in_.sgetc() == std::streambuf::traits_type::eof();
    const long long size = end ? read_ : static_cast<long long>(position) + 1;
    // The bytes before it: before byte 1 that count takes the whole text.
    const long long upTo = std::min<long long>(static_cast<long long>(position), size);
    const long long before = upTo == 0 ? size : upTo - 1;
    long long lines = newlines_, lineStart = 0;
    for (long long at : recent_) {
      if (at < 0) continue;
      if (at >= before)
        --lines;
      else
        lineStart = std::max(lineStart, at + 1);
    }
    if (lineStart == 0 && lines > 0) lineStart = oldest_ + 1;
    return {lines + 1, before - lineStart + 1};
  }

 private:
  void take() {
    const int c = in_.sbumpc();
    if (c == '\n') {
      ++newlines_;
      oldest_ = recent_[next_];
      recent_[next_] = read_;
      next_ = (next_ + 1) % kRecent;
    }
    ++read_;
  }

  static constexpr size_t kRecent = 8;
  std::streambuf& in_;
  long long read_ = 0, newlines_ = 0, oldest_ = -1;
  std::array<long long, kRecent> recent_{-1, -1, -1, -1, -1, -1, -1, -1};
  size_t next_ = 0;
};

// The structure the reader expects, without keeping anything: an array at the top.
class ShapeCheck : public nlohmann::json_sax<nlohmann::ordered_json> {
 public:
  explicit ShapeCheck(const CountedText& text) : text_(text) {}
  bool null() override { return value(); }
  bool boolean(bool) override { return value(); }
  bool number_integer(number_integer_t) override { return value(); }
  bool number_unsigned(number_unsigned_t) override { return value(); }
  bool number_float(number_float_t, const string_t&) override { return value(); }
  bool string(string_t&) override { return value(); }
  bool binary(binary_t&) override { return value(); }
  bool start_object(std::size_t) override {
    value();
    ++depth_;
    return true;
  }
  bool key(string_t&) override { return true; }
  bool end_object() override {
    --depth_;
    return true;
  }
  bool start_array(std::size_t) override {
    if (!inArray_ && depth_ == 0) {
      inArray_ = true;
      return true;
    }
    value();
    ++depth_;
    return true;
  }
  bool end_array() override {
    if (depth_ > 0) --depth_;
    return true;
  }
  bool parse_error(std::size_t position, const std::string& lastRead,
                   const nlohmann::detail::exception&) override {
    const auto [line, column] = text_.place(position);
    const size_t shownFrom = lastRead.size() > 20 ? lastRead.size() - 20 : 0;
    throw FormatError("the JSON does not parse at line " + std::to_string(line) + ", column " +
                      std::to_string(column) + ", after \"" + lastRead.substr(shownFrom) + "\"");
  }

 private:
  bool value() {
    if (!inArray_) throw FormatError("the JSON is not an array of characters");
    return true;
  }
  const CountedText& text_;
  long long depth_ = 0;
  bool inArray_ = false;
};

[[noreturn]] void notParsing(const std::function<std::unique_ptr<std::istream>()>& again,
                             long long at) {
  if (again) {
    if (std::unique_ptr<std::istream> in = again()) {
      CountedText text(*in);
      ShapeCheck check(text);
      nlohmann::ordered_json::sax_parse(text.begin(), text.end(), &check);
    }
  }
  // Read once only: the byte where this reader stopped.
  if (at >= 0) throw FormatError("the JSON does not parse at byte " + std::to_string(at + 1));
  throw FormatError("the JSON does not parse");
}

}  // namespace

void readJsonEntries(
    std::istream& stream, const FormatEdition* edition,
    const std::function<void(const Character&, const editions::WorkingRecord&)>& each,
    const std::function<std::unique_ptr<std::istream>()>& again) {
  json_parser::EntryReader reader(stream);
  Character c;
  editions::WorkingRecord record;
  int number = 0;
  json_entry::WrongEntries wrong;
  try {
    for (bool more = reader.start(); more;) {
      more = reader.next();
      ++number;
      try {
        if (reader.tooLong())
          throw FormatError("entry " + std::to_string(number) +
                            " is larger than any character: more than " +
                            std::to_string(kMostEntryBytes >> 20) + " MB of JSON or " +
                            std::to_string(kMostEntryValues) + " values");
        json_entry::check(reader.entry(), number, edition, c, record);
      } catch (const FormatError& e) {
        wrong.add(e.what());
        continue;
      }
      // Once one is wrong, nothing is handed over: the reading only goes on to name the rest.
      if (!wrong.any()) each(c, record);
    }
  } catch (const json_parser::SyntaxError&) {
    notParsing(again, reader.offset());
  }
  wrong.throwIfAny();
}

}  // namespace formats

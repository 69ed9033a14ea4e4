// The parser of the streaming JSON reader: the input in blocks, the entry as a flat tree of
// nodes with its texts in one store, and the reading of the JSON grammar into it.
#include "formats/json_parser.h"

#include <locale.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "formats/json_stream.h"
#include "text/utf8.h"

namespace formats::json_parser {
namespace {

using json_entry::Kind;
using json_entry::nameHash;
using json_entry::Node;

// ---- The input, in blocks ----

class Input {
 public:
  explicit Input(std::istream& in)
      : in_(in), buffer_(kBlock), at_(buffer_.data()), end_(buffer_.data()) {}

  // The next byte without taking it; -1 at the end.
  int peek() {
    if (at_ == end_ && !fill()) return -1;
    return static_cast<unsigned char>(*at_);
  }
  int get() {
    const int c = peek();
    if (c >= 0) ++at_;
    return c;
  }
  // Bytes taken so far.
  long long offset() const { return before_ + (at_ - buffer_.data()); }

  // The bytes available at once, for the loops that scan runs.
  const char*& at() { return at_; }
  const char* end() const { return end_; }
  bool fill() {
    if (eof_) return false;
    before_ += end_ - buffer_.data();
    in_.read(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    const auto got = static_cast<size_t>(in_.gcount());
    at_ = buffer_.data();
    end_ = at_ + got;
    if (got == 0) eof_ = true;
    return got > 0;
  }

 private:
  static constexpr size_t kBlock = 1 << 16;
  std::istream& in_;
  std::vector<char> buffer_;
  const char* at_;
  const char* end_;
  long long before_ = 0;
  bool eof_ = false;
};

// ---- One entry as a flat tree ----

constexpr uint32_t kNone = 0xFFFFFFFF;

struct TreeNode {
  Kind kind = Kind::Null;
  uint32_t key = 0, keyLength = 0;  // the member's name in the text store
  uint32_t keyHash = 0;
  uint32_t text = 0, textLength = 0;  // a string's value there
  uint32_t first = kNone, last = kNone, next = kNone, size = 0;
  std::int64_t integer = 0;
  std::uint64_t whole = 0;
  double real = 0;
};

class Tree final : public json_entry::View {
 public:
  void clear() {
    nodes_.clear();
    texts_.clear();
  }
  size_t size() const { return nodes_.size(); }
  const TreeNode& node(uint32_t i) const { return nodes_[i]; }
  TreeNode& node(uint32_t i) { return nodes_[i]; }
  std::string_view key(const TreeNode& n) const {
    return std::string_view(texts_).substr(n.key, n.keyLength);
  }
  std::string_view text(const TreeNode& n) const {
    return std::string_view(texts_).substr(n.text, n.textLength);
  }
  std::string& texts() { return texts_; }
  // A new node, the last child of `parent` (kNone: the entry itself).
  uint32_t add(Kind kind, uint32_t parent, uint32_t key, uint32_t keyLength) {
    const auto i = static_cast<uint32_t>(nodes_.size());
    TreeNode& n = nodes_.emplace_back();
    n.kind = kind;
    n.key = key;
    n.keyLength = keyLength;
    if (parent != kNone && nodes_[parent].kind == Kind::Object)
      n.keyHash = nameHash(std::string_view(texts_).substr(key, keyLength));
    if (parent != kNone) {
      TreeNode& p = nodes_[parent];
      if (p.last == kNone)
        p.first = i;
      else
        nodes_[p.last].next = i;
      p.last = i;
      ++p.size;
    }
    return i;
  }
  // A member named twice keeps its first place and takes the last value, as the JSON library
  // reads it.
  void mergeNames(uint32_t object) {
    TreeNode& o = nodes_[object];
    if (o.size < 2) return;
    uint32_t previous = o.first;
    for (uint32_t i = nodes_[o.first].next; i != kNone;) {
      const uint32_t following = nodes_[i].next;
      uint32_t same = kNone;
      for (uint32_t j = o.first; j != i; j = nodes_[j].next)
        if (nodes_[j].keyHash == nodes_[i].keyHash && key(nodes_[j]) == key(nodes_[i])) {
          same = j;
          break;
        }
      if (same == kNone) {
        previous = i;
      } else {
        TreeNode& kept = nodes_[same];
        const TreeNode& later = nodes_[i];
        const uint32_t keptNext = kept.next, keptKey = kept.key, keptKeyLength = kept.keyLength;
        kept = later;
        kept.next = keptNext;
        kept.key = keptKey;
        kept.keyLength = keptKeyLength;  // the same name, so the same hash
        nodes_[previous].next = following;
        if (o.last == i) o.last = previous;
        --o.size;
      }
      i = following;
    }
  }

  // The view of the entry read last.
  Node root() const override { return &nodes_[0]; }
  Kind kind(Node n) const override { return at(n).kind; }
  std::string_view text(Node n) const override { return text(at(n)); }
  std::int64_t integer(Node n) const override { return at(n).integer; }
  std::uint64_t whole(Node n) const override { return at(n).whole; }
  double real(Node n) const override { return at(n).real; }
  size_t size(Node n) const override { return at(n).size; }
  Node element(Node array, size_t i) const override {
    uint32_t k = at(array).first;
    for (; i > 0; --i) k = nodes_[k].next;
    return &nodes_[k];
  }
  Node member(Node object, std::string_view name, uint32_t hash) const override {
    for (uint32_t i = at(object).first; i != kNone; i = nodes_[i].next) {
      const TreeNode& n = nodes_[i];
      if (n.keyHash == hash && key(n) == name) return &n;
    }
    return nullptr;
  }
  void children(Node container, const json_entry::EachChild& each) const override {
    for (uint32_t i = at(container).first; i != kNone; i = nodes_[i].next) {
      const TreeNode& n = nodes_[i];
      each(key(n), n.keyHash, &n);
    }
  }

 private:
  static const TreeNode& at(Node n) { return *static_cast<const TreeNode*>(n); }
  std::vector<TreeNode> nodes_;
  std::string texts_;
};

// ---- The parser ----

class Parser {
 public:
  explicit Parser(Input& in) : in_(in) {}

  // The text up to the first entry; false for an empty array, which is then read to its end.
  bool start() {
    if (in_.peek() == 0xEF) {
      in_.get();
      if (in_.get() != 0xBB || in_.get() != 0xBF) throw SyntaxError{};
    }
    skipBlanks();
    if (in_.get() != '[') throw SyntaxError{};
    skipBlanks();
    if (in_.peek() != ']') return true;
    in_.get();
    finish();
    return false;
  }

  // Reads the next entry into `tree` (left empty when the entry is larger than
  // kMostEntryBytes or kMostEntryValues); returns false after the last one, once the text is
  // read to its end.
  bool entry(Tree& tree, bool& tooLong) {
    tree.clear();
    tooLong = false;
    const long long from = in_.offset();
    keep_ = true;
    kinds_.clear();
    open_.clear();
    // Whether the value just read opened a container whose first member comes next.
    bool opened = value(tree, kNone, 0, 0);
    while (!kinds_.empty()) {
      if (keep_ && (in_.offset() - from > static_cast<long long>(kMostEntryBytes) ||
                    tree.size() > kMostEntryValues)) {
        keep_ = false;
        tree.clear();
        open_.clear();
      }
      const bool object = kinds_.back();
      if (!opened) {
        skipBlanks();
        const int c = in_.get();
        if (c == (object ? '}' : ']')) {
          if (keep_) {
            if (object) tree.mergeNames(open_.back());
            open_.pop_back();
          }
          kinds_.pop_back();
          continue;
        }
        if (c != ',') throw SyntaxError{};
        skipBlanks();
      }
      const uint32_t parent = keep_ ? open_.back() : kNone;
      if (object) {
        const auto [key, length] = memberName(tree);
        opened = value(tree, keep_ ? parent : kNone, key, length);
      } else {
        opened = value(tree, parent, 0, 0);
      }
    }
    if (!keep_ || in_.offset() - from > static_cast<long long>(kMostEntryBytes) ||
        tree.size() > kMostEntryValues) {
      tree.clear();
      tooLong = true;
    }
    skipBlanks();
    const int c = in_.get();
    if (c == ',') {
      skipBlanks();
      return true;
    }
    if (c != ']') throw SyntaxError{};
    finish();
    return false;
  }

 private:
  void finish() {
    skipBlanks();
    if (in_.peek() >= 0) throw SyntaxError{};
  }

  void skipBlanks() {
    for (;;) {
      const char*& at = in_.at();
      while (at != in_.end() && (*at == ' ' || *at == '\n' || *at == '\r' || *at == '\t')) ++at;
      if (at != in_.end() || !in_.fill()) return;
    }
  }

  // A member's name and its colon; the name stays in the text store.
  std::pair<uint32_t, uint32_t> memberName(Tree& tree) {
    if (in_.get() != '"') throw SyntaxError{};
    const auto start = static_cast<uint32_t>(tree.texts().size());
    string(tree.texts());
    const auto length = static_cast<uint32_t>(tree.texts().size()) - start;
    if (!keep_) tree.texts().clear();
    skipBlanks();
    if (in_.get() != ':') throw SyntaxError{};
    skipBlanks();
    return {start, length};
  }

  // A value, its first byte next. A container is opened and left for entry() to go on with:
  // true when its first member comes next (false for one that is empty, read whole).
  bool value(Tree& tree, uint32_t parent, uint32_t key, uint32_t keyLength) {
    const int c = in_.peek();
    auto add = [&](Kind kind) { return keep_ ? tree.add(kind, parent, key, keyLength) : kNone; };
    if (c == '{' || c == '[') {
      in_.get();
      const bool object = c == '{';
      const uint32_t i = add(object ? Kind::Object : Kind::Array);
      skipBlanks();
      if (in_.peek() == (object ? '}' : ']')) {
        in_.get();
        return false;
      }
      kinds_.push_back(object);
      if (keep_) open_.push_back(i);
      return true;
    }
    if (c == '"') {
      in_.get();
      const uint32_t i = add(Kind::String);
      std::string& texts = tree.texts();
      const auto start = static_cast<uint32_t>(texts.size());
      string(texts);
      if (keep_) {
        tree.node(i).text = start;
        tree.node(i).textLength = static_cast<uint32_t>(texts.size()) - start;
      } else {
        texts.clear();
      }
      return false;
    }
    if (c == '-' || (c >= '0' && c <= '9')) {
      number(tree, add);
      return false;
    }
    const char* word = c == 't' ? "true" : c == 'f' ? "false" : c == 'n' ? "null" : nullptr;
    if (!word) throw SyntaxError{};
    for (const char* w = word; *w; ++w)
      if (in_.get() != *w) throw SyntaxError{};
    add(c == 'n' ? Kind::Null : Kind::Boolean);
    return false;
  }

  template <class Add>
  void number(Tree& tree, Add& add) {
    std::string& digits = number_;
    digits.clear();
    bool whole = true;
    // A number longer than an entry may be makes the entry too long; the rest is read through.
    auto take = [&] {
      const int c = in_.get();
      if (digits.size() <= kMostEntryBytes) digits += static_cast<char>(c);
    };
    auto isDigit = [&] {
      const int c = in_.peek();
      return c >= '0' && c <= '9';
    };
    const bool negative = in_.peek() == '-';
    if (negative) take();
    if (!isDigit()) throw SyntaxError{};
    if (in_.peek() == '0') {
      take();
    } else {
      while (isDigit()) take();
    }
    if (in_.peek() == '.') {
      whole = false;
      take();
      if (!isDigit()) throw SyntaxError{};
      while (isDigit()) take();
    }
    if (in_.peek() == 'e' || in_.peek() == 'E') {
      whole = false;
      take();
      if (in_.peek() == '+' || in_.peek() == '-') take();
      if (!isDigit()) throw SyntaxError{};
      while (isDigit()) take();
    }
    const char* const first = digits.data();
    const char* const last = first + digits.size();
    // Whole numbers that fit 64 bits are integers, as the JSON library reads them; anything
    // else is a float.
    if (whole) {
      if (negative) {
        std::int64_t v = 0;
        const auto [end, ec] = std::from_chars(first, last, v);
        if (ec == std::errc() && end == last) {
          if (keep_) tree.node(add(Kind::Integer)).integer = v;
          return;
        }
      } else {
        std::uint64_t v = 0;
        const auto [end, ec] = std::from_chars(first, last, v);
        if (ec == std::errc() && end == last) {
          if (keep_) tree.node(add(Kind::Unsigned)).whole = v;
          return;
        }
      }
    }
    double v = 0;
    // Past the range of a double it is what strtod makes of it: zero for one too small, and
    // infinity, which the JSON library does not take, for one too large.
    if (std::from_chars(first, last, v).ec == std::errc::result_out_of_range)
      v = ::strtod_l(digits.c_str(), nullptr, cLocale());
    if (!std::isfinite(v)) throw SyntaxError{};
    if (keep_) tree.node(add(Kind::Float)).real = v;
  }

  // The "C" locale, whatever the program's is: its decimal point is '.'.
  static locale_t cLocale() {
    static const locale_t made = newlocale(LC_ALL_MASK, "C", locale_t{});
    return made;
  }

  uint32_t hex4() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      const int c = in_.get();
      v <<= 4;
      if (c >= '0' && c <= '9')
        v |= static_cast<uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f')
        v |= static_cast<uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        v |= static_cast<uint32_t>(c - 'A' + 10);
      else
        throw SyntaxError{};
    }
    return v;
  }

  // The rest of a string after its opening quote, unescaped into `out`: well-formed UTF-8,
  // no control character, the escapes of JSON.
  void string(std::string& out) {
    for (;;) {
      // A run of plain ASCII at once.
      const char*& at = in_.at();
      const char* run = at;
      while (at != in_.end()) {
        const auto u = static_cast<unsigned char>(*at);
        if (u < 0x20 || u >= 0x80 || u == '"' || u == '\\') break;
        ++at;
      }
      out.append(run, static_cast<size_t>(at - run));
      // Past what an entry may take the text is only read through.
      if (out.size() > kMostEntryBytes) {
        keep_ = false;
        out.clear();
      }
      const int c = in_.get();
      if (c < 0) throw SyntaxError{};
      if (c == '"') return;
      if (c < 0x20) throw SyntaxError{};
      if (c == '\\') {
        const int e = in_.get();
        switch (e) {
          case '"':
            out += '"';
            break;
          case '\\':
            out += '\\';
            break;
          case '/':
            out += '/';
            break;
          case 'b':
            out += '\b';
            break;
          case 'f':
            out += '\f';
            break;
          case 'n':
            out += '\n';
            break;
          case 'r':
            out += '\r';
            break;
          case 't':
            out += '\t';
            break;
          case 'u': {
            uint32_t code = hex4();
            if (code >= 0xDC00 && code <= 0xDFFF) throw SyntaxError{};
            if (code >= 0xD800 && code <= 0xDBFF) {
              if (in_.get() != '\\' || in_.get() != 'u') throw SyntaxError{};
              const uint32_t low = hex4();
              if (low < 0xDC00 || low > 0xDFFF) throw SyntaxError{};
              code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            }
            text::appendUtf8(out, code);
            break;
          }
          default:
            throw SyntaxError{};
        }
        continue;
      }
      if (c >= 0x80)
        utf8(out, c);
      else
        out += static_cast<char>(c);  // the first byte of a block just read
    }
  }

  // A character of two to four bytes, its first one read.
  void utf8(std::string& out, int first) {
    int more = 0;
    int low = 0x80, high = 0xBF;  // the range of the second byte
    if (first >= 0xC2 && first <= 0xDF) {
      more = 1;
    } else if (first == 0xE0) {
      more = 2;
      low = 0xA0;
    } else if (first >= 0xE1 && first <= 0xEC) {
      more = 2;
    } else if (first == 0xED) {
      more = 2;
      high = 0x9F;
    } else if (first >= 0xEE && first <= 0xEF) {
      more = 2;
    } else if (first == 0xF0) {
      more = 3;
      low = 0x90;
    } else if (first >= 0xF1 && first <= 0xF3) {
      more = 3;
    } else if (first == 0xF4) {
      more = 3;
      high = 0x8F;
    } else {
      throw SyntaxError{};
    }
    out += static_cast<char>(first);
    for (int i = 0; i < more; ++i) {
      const int c = in_.get();
      if (c < (i == 0 ? low : 0x80) || c > (i == 0 ? high : 0xBF)) throw SyntaxError{};
      out += static_cast<char>(c);
    }
  }

  Input& in_;
  std::string number_;  // the text of the number being read
  bool keep_ = true;
  std::vector<bool> kinds_;     // the open containers, innermost last: true for an object
  std::vector<uint32_t> open_;  // their nodes, while the entry is kept
};

}  // namespace

struct EntryReader::Parts {
  explicit Parts(std::istream& in) : input(in), parser(input) {}
  Input input;
  Parser parser;
  Tree tree;
  bool tooLong = false;
};

EntryReader::EntryReader(std::istream& in) : parts_(std::make_unique<Parts>(in)) {}
EntryReader::~EntryReader() = default;
bool EntryReader::start() {
  return parts_->parser.start();
}
bool EntryReader::next() {
  return parts_->parser.entry(parts_->tree, parts_->tooLong);
}
bool EntryReader::tooLong() const {
  return parts_->tooLong;
}
const json_entry::View& EntryReader::entry() const {
  return parts_->tree;
}
long long EntryReader::offset() const {
  return parts_->input.offset();
}

}  // namespace formats::json_parser

// The streaming JSON reader: a small parser of its own that holds one entry at a time in a flat
// tree, and the checks of an entry as readJson makes them. Text that does not parse is read
// once more by the JSON library, whose account of where it stops readJson gives too.
#include "formats/json_stream.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "editions/field_table.h"
#include "editions/typed_check.h"
#include "formats/json_paths.h"
#include "text/utf8.h"

namespace formats {
namespace {

using json_paths::arrayLength;
using json_paths::firstControl;
using json_paths::Parts;
using json_paths::partsOf;
using json_paths::positionOf;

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

// Anything the parser does not take; the JSON library says where and why.
struct SyntaxError {};

// ---- One entry as a flat tree ----

// A quick hash of a member's name, so that names are compared only where their hashes agree.
uint32_t nameHash(std::string_view name) {
  uint32_t h = 2166136261u;
  for (const unsigned char c : name) h = (h ^ c) * 16777619u;
  return h;
}

constexpr uint32_t kNone = 0xFFFFFFFF;

struct Node {
  enum class Kind : uint8_t { Null, Boolean, Integer, Unsigned, Float, String, Array, Object };
  Kind kind = Kind::Null;
  uint32_t key = 0, keyLength = 0;  // the member's name in the text store
  uint32_t keyHash = 0;
  uint32_t text = 0, textLength = 0;  // a string's value there
  uint32_t first = kNone, last = kNone, next = kNone, size = 0;
  std::int64_t integer = 0;
  std::uint64_t whole = 0;
};

class Tree {
 public:
  void clear() {
    nodes_.clear();
    texts_.clear();
  }
  size_t size() const { return nodes_.size(); }
  const Node& node(uint32_t i) const { return nodes_[i]; }
  Node& node(uint32_t i) { return nodes_[i]; }
  std::string_view key(const Node& n) const {
    return std::string_view(texts_).substr(n.key, n.keyLength);
  }
  std::string_view text(const Node& n) const {
    return std::string_view(texts_).substr(n.text, n.textLength);
  }
  std::string& texts() { return texts_; }
  // A new node, the last child of `parent` (kNone: the entry itself).
  uint32_t add(Node::Kind kind, uint32_t parent, uint32_t key, uint32_t keyLength) {
    const auto i = static_cast<uint32_t>(nodes_.size());
    Node& n = nodes_.emplace_back();
    n.kind = kind;
    n.key = key;
    n.keyLength = keyLength;
    if (parent != kNone && nodes_[parent].kind == Node::Kind::Object)
      n.keyHash = nameHash(std::string_view(texts_).substr(key, keyLength));
    if (parent != kNone) {
      Node& p = nodes_[parent];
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
    Node& o = nodes_[object];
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
        Node& kept = nodes_[same];
        const Node& later = nodes_[i];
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

 private:
  std::vector<Node> nodes_;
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
    auto add = [&](Node::Kind kind) {
      return keep_ ? tree.add(kind, parent, key, keyLength) : kNone;
    };
    if (c == '{' || c == '[') {
      in_.get();
      const bool object = c == '{';
      const uint32_t i = add(object ? Node::Kind::Object : Node::Kind::Array);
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
      const uint32_t i = add(Node::Kind::String);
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
    add(c == 'n' ? Node::Kind::Null : Node::Kind::Boolean);
    return false;
  }

  template <class Add>
  void number(Tree& tree, Add& add) {
    char digits[32];
    size_t count = 0;
    bool whole = true, tooLong = false;
    auto take = [&] {
      const int c = in_.get();
      if (count < sizeof digits)
        digits[count++] = static_cast<char>(c);
      else
        tooLong = true;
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
    if (!keep_) return;
    (void)tree;
    // Whole numbers that fit 64 bits are integers, as the JSON library reads them; anything
    // else is a float, whose value no check looks at.
    if (whole && !tooLong) {
      if (negative) {
        std::int64_t v = 0;
        const auto [end, ec] = std::from_chars(digits, digits + count, v);
        if (ec == std::errc() && end == digits + count) {
          tree.node(add(Node::Kind::Integer)).integer = v;
          return;
        }
      } else {
        std::uint64_t v = 0;
        const auto [end, ec] = std::from_chars(digits, digits + count, v);
        if (ec == std::errc() && end == digits + count) {
          tree.node(add(Node::Kind::Unsigned)).whole = v;
          return;
        }
      }
    }
    add(Node::Kind::Float);
  }

  static void putUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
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
            putUtf8(out, code);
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
  bool keep_ = true;
  std::vector<bool> kinds_;     // the open containers, innermost last: true for an object
  std::vector<uint32_t> open_;  // their nodes, while the entry is kept
};

// ---- The checks of an entry, as readJson makes them ----

// A text as the JSON writer writes it, DEL escaped too, for messages.
std::string shown(std::string_view text) {
  std::string out = "\"";
  for (const char ch : text) {
    const auto u = static_cast<unsigned char>(ch);
    if (u == '"' || u == '\\') {
      out += '\\';
      out += ch;
    } else if (u < 0x20 || u == 0x7F) {
      const char hex[] = "0123456789abcdef";
      out += "\\u00";
      out += hex[u >> 4];
      out += hex[u & 15];
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

std::string shown(const Number& n) {
  return n ? std::to_string(*n) : "null";
}

// The walk to a value of the field table: each member or array position on the way, with the
// exact length of each array (worked out once for every key).
struct Step {
  std::string_view part;
  int position = 0;  // 0: a member
  uint32_t hash = 0;
  int length = 0;  // a position's array: its exact length, 0 for any
};

struct Plan {
  std::array<Step, 4> steps;
  size_t count = 0;
};

Plan planOf(std::string_view name) {
  Plan p;
  std::string path;
  for (std::string_view part : partsOf(name)) {
    Step& step = p.steps[p.count++];
    step.part = part;
    step.position = positionOf(part);
    step.hash = nameHash(part);
    if (step.position) step.length = arrayLength(path);
    if (!path.empty()) path += '.';
    path += part;
  }
  return p;
}

// The plans of the table's keys, by their place in it.
const std::vector<Plan>& plans() {
  static const std::vector<Plan> made = [] {
    std::vector<Plan> p;
    for (const editions::FieldEntry& entry : editions::kFieldTable) p.push_back(planOf(entry.key));
    return p;
  }();
  return made;
}

// The members an edition's characters have, as a tree of names: a name that leads to others is
// a container, a whole key a value of its own.
struct Member {
  std::string name;
  uint32_t hash = 0;
  bool leaf = false, container = false;
  std::vector<Member> children;

  Member& child(std::string_view part) {
    for (Member& m : children)
      if (m.name == part) return m;
    Member& m = children.emplace_back();
    m.name = part;
    m.hash = nameHash(part);
    return m;
  }
  const Member* find(std::string_view part, uint32_t h) const {
    for (const Member& m : children)
      if (m.hash == h && m.name == part) return &m;
    return nullptr;
  }
};

const Member& membersOf(const FormatEdition& edition) {
  static const std::array<Member, 2> made = [] {
    std::array<Member, 2> m;
    for (size_t column = 0; column < 2; ++column) {
      m[column].container = true;
      m[column].child("edition").leaf = true;
      m[column].child("seed").leaf = true;
      for (const editions::FieldEntry& e : editions::kFieldTable) {
        if (e.key.empty() || !e.in[column].inDocuments()) continue;
        Member* at = &m[column];
        const Parts parts = partsOf(e.key);
        for (size_t i = 0; i < parts.count; ++i) {
          at = &at->child(parts.part[i]);
          (i + 1 == parts.count ? at->leaf : at->container) = true;
        }
      }
    }
    return m;
  }();
  return made[static_cast<size_t>(edition.layout.column)];
}

// editions::sheetTakes with each field's choice cells made once: that check makes them anew on
// every call, most of the time a whole import took.
bool sheetTakes(const editions::FieldEntry& entry, int column, std::string_view text) {
  const editions::InEdition& in = entry.in[column];
  const editions::FieldCheck& check = in.check;
  if (!check.hasChoices()) return editions::firstUntypedByte(text) == std::string_view::npos;
  static const std::array<std::vector<std::string>, 2> made = [] {
    std::array<std::vector<std::string>, 2> cells;
    for (size_t c = 0; c < 2; ++c)
      for (const editions::FieldEntry& e : editions::kFieldTable)
        cells[c].push_back(editions::choiceCells(e.in[c].check, e.in[c].width));
    return cells;
  }();
  const std::string& cells =
      made[static_cast<size_t>(column)][static_cast<size_t>(&entry - editions::kFieldTable.data())];
  const size_t width = static_cast<size_t>(in.width);
  std::string_view value = text;
  while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
  if (value.size() > width) return false;
  // The value right-aligned in its cell for a number, left-aligned otherwise.
  char cell[64];
  if (width > sizeof cell) return editions::sheetTakes(check, in.width, text);
  std::memset(cell, ' ', width);
  std::memcpy(cell + (check.numeric ? width - value.size() : 0), value.data(), value.size());
  const std::string_view wanted(cell, width);
  for (size_t at = 0; at + width <= cells.size(); at += width)
    if (std::string_view(cells).substr(at, width) == wanted) return true;
  return false;
}

class EntryCheck {
 public:
  EntryCheck(const Tree& tree, int number, const FormatEdition* expected)
      : tree_(tree), number_(number), expected_(expected) {}

  [[noreturn]] void fail(std::string_view field, std::string_view what) const {
    throw FormatError("entry " + std::to_string(number_) + ": field " + std::string(field) + " " +
                      std::string(what));
  }

  const Node* member(const Node& object, std::string_view name, uint32_t hash) const {
    for (uint32_t i = object.first; i != kNone; i = tree_.node(i).next) {
      const Node& n = tree_.node(i);
      if (n.keyHash == hash && tree_.key(n) == name) return &n;
    }
    return nullptr;
  }

  // The name of the first `count` steps of a walk, for messages.
  static std::string pathOf(const Plan& p, size_t count) {
    std::string path;
    for (size_t i = 0; i < count; ++i) {
      if (i) path += '.';
      path += p.steps[i].part;
    }
    return path;
  }

  // The value a walk leads to, checking each container on the way. The containers of the
  // previous walk are taken again as far as the two agree: the checks there have passed.
  const Node& at(const Plan& p) const {
    const Node* node = &tree_.node(0);
    size_t depth = 0;
    if (last_)
      while (depth < last_->count && depth + 1 < p.count &&
             last_->steps[depth].part == p.steps[depth].part) {
        node = reached_[depth];
        ++depth;
      }
    for (; depth < p.count; ++depth) {
      const Step& step = p.steps[depth];
      if (step.position) {
        if (node->kind != Node::Kind::Array) fail(pathOf(p, depth), "is not an array");
        if (step.length && static_cast<int>(node->size) != step.length)
          fail(pathOf(p, depth), "must have " + std::to_string(step.length) + " entries");
        if (step.position > static_cast<int>(node->size)) fail(pathOf(p, depth), "is missing");
        uint32_t i = node->first;
        for (int k = 1; k < step.position; ++k) i = tree_.node(i).next;
        node = &tree_.node(i);
      } else {
        if (node->kind != Node::Kind::Object)
          fail(depth == 0 ? "(entry)" : pathOf(p, depth), "is not an object");
        const Node* found = member(*node, step.part, step.hash);
        if (!found) fail(pathOf(p, depth + 1), "is missing");
        node = found;
      }
      reached_[depth] = node;
    }
    last_ = &p;
    return *node;
  }

  void read(Character& c, editions::WorkingRecord& record) const {
    const Node& entry = tree_.node(0);
    if (entry.kind != Node::Kind::Object)
      throw FormatError("entry " + std::to_string(number_) + " is not an object");
    static const Plan editionPlan = planOf("edition");
    const Node& edition = at(editionPlan);
    if (edition.kind != Node::Kind::String) fail("edition", "is not a text");
    c.edition = formatEdition(tree_.text(edition));
    if (!c.edition) fail("edition", "must be \"2.0\" or \"1.0\"");
    if (expected_ && c.edition != expected_)
      fail("edition", "is " + std::string(c.edition->version) + ", the data file's is " +
                          std::string(expected_->version));
    c.seed.reset();
    if (const Node* seed = member(entry, "seed", nameHash("seed"))) {
      if (seed->kind != Node::Kind::Unsigned) fail("seed", "is not a whole number of 0 or more");
      c.seed = seed->whole;
    }
    const int column = c.edition->layout.column;
    const std::vector<Plan>& plan = plans();
    forEachValue(c, [&](const editions::FieldEntry& entry, int field, auto& value) {
      const std::string_view name = entry.key;
      if (field == 0) {
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>)
          value = entry.in[column].fixed;
        else
          value.reset();
        return;
      }
      const Node& node = at(plan[static_cast<size_t>(&entry - editions::kFieldTable.data())]);
      if constexpr (std::is_same_v<std::decay_t<decltype(value)>, Number>) {
        if (node.kind == Node::Kind::Null) {
          value.reset();
        } else if (node.kind == Node::Kind::Integer || node.kind == Node::Kind::Unsigned) {
          const long long wide = node.kind == Node::Kind::Integer
                                     ? static_cast<long long>(node.integer)
                                     : static_cast<long long>(node.whole);
          if (wide < -99 || wide > 999) fail(name, "is too long for its field");
          const editions::InEdition& in = entry.in[column];
          // A ranged field's number is checked as its record text, below.
          if (const editions::Refusal r =
                  editions::typedRefusal(entry, in, static_cast<int>(wide), editions::Takes::Sheet);
              r && !in.check.numeric)
            fail(name, "holds " + std::to_string(wide) + "; it takes " + std::to_string(r.low) +
                           " to " + std::to_string(r.high) + " or a blank");
          value = static_cast<int>(wide);
        } else {
          fail(name, "is not a whole number or null");
        }
      } else {
        if (node.kind != Node::Kind::String) fail(name, "is not a text");
        value.assign(tree_.text(node));
        if (const std::string_view control = firstControl(value); !control.empty())
          fail(name, "holds " + shown(value) + "; the sheet does not take " + shown(control));
      }
    });
    try {
      toRecord(c, record);
    } catch (const FormatError& e) {
      throw FormatError("entry " + std::to_string(number_) + ": " + e.what());
    }
    forEachValue(c, [&](const editions::FieldEntry& entry, int field, const auto& value) {
      if (field == 0) return;
      const editions::InEdition& in = entry.in[column];
      const std::string& text = record[field];
      if (sheetTakes(entry, column, text)) return;
      const editions::Refusal r =
          editions::typedRefusal(entry, in, std::string_view(text), editions::Takes::Rolled);
      if (!r) return;
      if (r.kind == editions::Refusal::Range)
        fail(entry.key, "holds " + shown(value) + "; it takes " + std::to_string(r.low) + " to " +
                            std::to_string(r.high) + " or a blank");
      if (r.kind == editions::Refusal::Choice)
        fail(entry.key, "holds " + shown(value) + "; the sheet takes " +
                            editions::choicesInWords(in.check) + " or a blank");
      const std::string refused = fromCodePage(text.substr(r.at, 1));
      fail(entry.key, "holds " + shown(value) + "; the sheet does not take " + shown(refused));
    });
    std::vector<std::string> path;
    refuseUnknown(entry, membersOf(*c.edition), *c.edition, path);
  }

 private:
  // Every member must be one the edition's characters have: a misspelt or foreign member would
  // otherwise be dropped without a word. "derived" beside the character is passed over.
  void refuseUnknown(const Node& node, const Member& at, const FormatEdition& edition,
                     std::vector<std::string>& path) const {
    auto visit = [&](const Node& child, std::string_view name, uint32_t hash) {
      const Member* m = at.find(name, hash);
      path.emplace_back(name);
      if (!m) {
        std::string full;
        for (const std::string& part : path) full += (full.empty() ? "" : ".") + part;
        fail(full, "is not a member of an edition " + std::string(edition.version) + " character");
      }
      if (m->container) refuseUnknown(child, *m, edition, path);
      path.pop_back();
    };
    if (node.kind == Node::Kind::Object) {
      for (uint32_t i = node.first; i != kNone; i = tree_.node(i).next) {
        const Node& child = tree_.node(i);
        const std::string_view key = tree_.key(child);
        if (!(path.empty() && key == "derived")) visit(child, key, child.keyHash);
      }
    } else if (node.kind == Node::Kind::Array) {
      int k = 0;
      char digits[12];
      for (uint32_t i = node.first; i != kNone; i = tree_.node(i).next) {
        const auto end = std::to_chars(digits, digits + sizeof digits, ++k).ptr;
        const std::string_view name(digits, static_cast<size_t>(end - digits));
        visit(tree_.node(i), name, nameHash(name));
      }
    }
  }

  const Tree& tree_;
  int number_;
  const FormatEdition* expected_;
  // The previous walk and the nodes it reached.
  mutable const Plan* last_ = nullptr;
  mutable std::array<const Node*, 4> reached_{};
};

// ---- Where a text that does not parse stops, as readJson tells it ----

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

  // Line and column (from 1) of the place before byte `position` (from 1), as readJson counts
  // them in the whole text.
  std::pair<long long, long long> place(size_t position) const {
    const bool end = in_.sgetc() == std::streambuf::traits_type::eof();
    const long long size = end ? read_ : static_cast<long long>(position) + 1;
    // The bytes before it; readJson's count wraps around to the whole text before byte 1.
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

// The structure readJson's reader expects, without keeping anything: an array at the top.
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
  Input in(stream);
  Parser parser(in);
  Tree tree;
  Character c;
  editions::WorkingRecord record;
  int number = 0;
  // Every wrong entry is named, one a line, so that a file is mended in one go.
  constexpr size_t kShown = 20;
  std::vector<std::string> wrong;
  size_t wrongCount = 0;
  try {
    for (bool more = parser.start(); more;) {
      bool tooLong = false;
      more = parser.entry(tree, tooLong);
      ++number;
      try {
        if (tooLong)
          throw FormatError("entry " + std::to_string(number) +
                            " is larger than any character: more than " +
                            std::to_string(kMostEntryBytes >> 20) + " MB of JSON or " +
                            std::to_string(kMostEntryValues) + " values");
        for (std::string& text : record) text.clear();
        EntryCheck(tree, number, edition).read(c, record);
      } catch (const FormatError& e) {
        if (wrong.size() < kShown) wrong.emplace_back(e.what());
        ++wrongCount;
        continue;
      }
      // Once one is wrong, nothing is handed over: the reading only goes on to name the rest.
      if (wrongCount == 0) each(c, record);
    }
  } catch (const SyntaxError&) {
    notParsing(again, in.offset());
  }
  if (wrongCount > 0) {
    std::string message;
    for (size_t i = 0; i < wrong.size(); ++i) message += (i ? "\n" : "") + wrong[i];
    if (wrongCount > kShown)
      message += "\n" + std::to_string(wrongCount - kShown) + " more entries are wrong too";
    throw FormatError(message);
  }
}

}  // namespace formats

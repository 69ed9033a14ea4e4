// The JSON writer: an array of one object per character; the object's members follow the keys
// of the field table ("cyberware.arms.1.option" is cyberware -> arms -> first element ->
// option).
#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "formats/derived.h"
#include "formats/json_paths.h"
#include "formats/writer.h"

namespace formats {
namespace {

using json_paths::Parts;
using json_paths::partsOf;
using json_paths::positionOf;

// Whether an entry is a member of the documents of a character's edition.
bool inDocument(const Character& c, const editions::FieldEntry& entry) {
  return entry.in[c.edition->layout.column].inDocuments();
}

void putString(std::string& out, std::string_view text) {
  out += '"';
  size_t run = 0;  // start of the characters not yet copied
  for (size_t i = 0; i < text.size(); ++i) {
    const auto u = static_cast<unsigned char>(text[i]);
    if (u >= 0x20 && u != '"' && u != '\\') continue;
    out.append(text.substr(run, i - run));
    run = i + 1;
    if (u >= 0x20) {
      out += '\\';
      out += static_cast<char>(u);
    } else {
      const char hex[] = "0123456789abcdef";
      out += "\\u00";
      out += hex[u >> 4];
      out += hex[u & 15];
    }
  }
  out.append(text.substr(run));
  out += '"';
}

// Streams the values of forEachValue as nested JSON: the character's own members one a line,
// anything deeper on the line of its member.
class ObjectEmitter {
 public:
  explicit ObjectEmitter(std::string& out) : out_(out) {}

  template <class Put>
  void member(std::string_view name, Put&& put) {
    const Parts parts = partsOf(name);
    // Common leading parts with the previous value stay open; the rest close.
    size_t common = 0;
    while (common < open_.size() && common + 1 < parts.size() && open_[common] == parts[common])
      ++common;
    while (open_.size() > common) close();
    for (size_t depth = open_.size(); depth < parts.size(); ++depth) {
      separate();
      const bool last = depth + 1 == parts.size();
      if (!positionOf(parts[depth])) {
        putString(out_, parts[depth]);
        out_ += ": ";
      }
      if (last) {
        put();
        first_ = false;
      } else {
        const bool array = positionOf(parts[depth + 1]) != 0;
        out_ += array ? '[' : '{';
        open_.push_back(parts[depth]);
        arrays_.push_back(array);
        first_ = true;
      }
    }
  }

  void finish() {
    while (!open_.empty()) close();
  }

 private:
  void separate() {
    if (open_.empty()) {
      out_ += first_ ? "\n    " : ",\n    ";
    } else if (!first_) {
      out_ += ", ";
    }
  }

  void close() {
    out_ += arrays_.back() ? ']' : '}';
    open_.pop_back();
    arrays_.pop_back();
    first_ = false;
  }

  std::string& out_;
  std::vector<std::string_view> open_;
  std::vector<bool> arrays_;
  bool first_ = true;
};

// What putCharacter writes, with a marker byte where each value goes. Every object of one
// edition (with or without a seed) has the same members, so the text between the values is
// worked out once and then copied.
constexpr char kMarker = '\x01';

template <class PutValue>
void emitCharacter(std::string& out, const Character& c, PutValue&& put) {
  out += "  {";
  ObjectEmitter emit(out);
  emit.member("edition", [&] { put(std::string_view(c.edition->version)); });
  if (c.seed) emit.member("seed", [&] { put(*c.seed); });
  forEachValue(c, [&](const editions::FieldEntry& entry, int, const auto& value) {
    if (inDocument(c, entry)) emit.member(entry.key, [&] { put(value); });
  });
  for (const DerivedValue& d : derivedValues(c)) emit.member(d.path, [&] { put(d); });
  emit.finish();
  out += "\n  }";
}

struct Template {
  std::vector<std::string> before;  // the text before each value
  std::string after;                // and after the last
  // The text from the first derived value's on, of each derived key met: the derived values
  // are the same for every character of one body and MOVE.
  std::unordered_map<DerivedKey, std::string, DerivedKeyHash> derivedText;
};

Template makeTemplate(const FormatEdition& edition, bool seed) {
  Character c;
  c.edition = &edition;
  if (seed) c.seed = 0;
  std::string text;
  emitCharacter(text, c, [&](const auto&) { text += kMarker; });
  Template t;
  size_t from = 0;
  for (size_t at; (at = text.find(kMarker, from)) != std::string::npos; from = at + 1)
    t.before.push_back(text.substr(from, at - from));
  t.after = text.substr(from);
  return t;
}

// The template of a character's edition, with or without a seed, made on first use by each
// thread that writes.
Template& templateOf(const Character& c) {
  thread_local std::map<std::pair<const FormatEdition*, bool>, Template> made;
  const auto key = std::make_pair(c.edition, c.seed.has_value());
  auto it = made.find(key);
  if (it == made.end()) it = made.emplace(key, makeTemplate(*c.edition, key.second)).first;
  return it->second;
}

// A derived value: a number, a text, or null where the form shows none.
void putValue(std::string& out, const DerivedValue& d) {
  if (d.text.empty())
    out += "null";
  else if (d.number)
    out += derivedNumber(d);
  else
    putString(out, d.text);
}

// A JSON text of `text`, written at `at`, which has room for 6 bytes a byte and 2 more.
// Whether any of eight bytes needs an escape: one below 0x20, a quote or a backslash.
bool anyEscaped(std::uint64_t bytes) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHighs = 0x8080808080808080ull;
  const auto below = [&](std::uint64_t v, unsigned char n) {
    return (v - kOnes * n) & ~v & kHighs;
  };
  return (below(bytes, 0x20) | below(bytes ^ (kOnes * '"'), 1) |
          below(bytes ^ (kOnes * '\\'), 1)) != 0;
}

char* putStringAt(char* at, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  *at++ = '"';
  // Eight bytes at a time while none needs an escape, the rest one by one.
  while (text.size() >= 8) {
    std::uint64_t bytes;
    std::memcpy(&bytes, text.data(), 8);
    if (anyEscaped(bytes)) break;
    std::memcpy(at, text.data(), 8);
    at += 8;
    text.remove_prefix(8);
  }
  for (const char ch : text) {
    const auto u = static_cast<unsigned char>(ch);
    if (u >= 0x20 && u != '"' && u != '\\') {
      *at++ = ch;
    } else if (u >= 0x20) {
      *at++ = '\\';
      *at++ = ch;
    } else {
      std::memcpy(at, "\\u00", 4);
      at[4] = kHex[u >> 4];
      at[5] = kHex[u & 15];
      at += 6;
    }
  }
  *at++ = '"';
  return at;
}

// The room a value needs at most, and the value written there.
size_t roomFor(std::string_view text) {
  return 6 * text.size() + 2;
}
size_t roomFor(std::uint64_t) {
  return 24;
}
size_t roomFor(const Number&) {
  return 24;
}
char* putValueAt(char* at, std::string_view text) {
  return putStringAt(at, text);
}
char* putValueAt(char* at, std::uint64_t n) {
  return std::to_chars(at, at + 24, n).ptr;
}
char* putValueAt(char* at, const Number& n) {
  if (!n) return std::copy_n("null", 4, at);
  return std::to_chars(at, at + 24, *n).ptr;
}

void putCharacter(TextBlock& out, const Character& c) {
  Template& t = templateOf(c);
  size_t i = 0;
  auto put = [&](const auto& value) {
    const std::string& before = t.before[i++];
    char* at = out.room(before.size() + roomFor(value));
    at = std::copy(before.begin(), before.end(), at);
    out.wrote(putValueAt(at, value));
  };
  put(std::string_view(c.edition->version));
  if (c.seed) put(std::uint64_t{*c.seed});
  forEachValue(c, [&](const editions::FieldEntry& entry, int, const auto& value) {
    if (!inDocument(c, entry)) return;
    if constexpr (std::is_same_v<std::decay_t<decltype(value)>, Number>)
      put(value);
    else
      put(std::string_view(value));
  });
  const DerivedKey key = derivedKey(c);
  auto it = t.derivedText.find(key);
  if (it == t.derivedText.end()) {
    // Held to a size far above the keys real characters have.
    if (t.derivedText.size() >= 4096) t.derivedText.clear();
    std::string text;
    for (const DerivedValue& d : derivedValuesOf(key)) {
      text += t.before[i++];
      putValue(text, d);
    }
    text += t.after;
    it = t.derivedText.emplace(key, std::move(text)).first;
  }
  out.append(it->second);
}

// The characters between the brackets of one array, a line apart.
class JsonWriter : public PieceWriter {
 public:
  using PieceWriter::PieceWriter;
  void begin() override { buffer.append("["); }
  void end() override {
    buffer.append(written == 0 ? "]\n" : "\n]\n");
    flush();
  }

  void piece(const Character& c, long long before, TextBlock& text) const override {
    text.append(before == 0 ? "\n" : ",\n");
    putCharacter(text, c);
  }
};

}  // namespace

std::unique_ptr<Writer> makeJsonWriter(std::ostream& out) {
  return std::make_unique<JsonWriter>(out);
}

}  // namespace formats

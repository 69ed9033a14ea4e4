// JSON: an array of one object per character; the object's members follow the keys of the field
// table ("cyberware.arms.1.option" is cyberware -> arms -> first element -> option). Reading
// checks each value as the sheet would.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "editions/typed_check.h"
#include "formats/derived.h"
#include "formats/json_paths.h"
#include "formats/writer.h"
#include "text/utf8.h"

namespace formats {
namespace {

using json_paths::arrayLength;
using json_paths::firstControl;
using json_paths::Parts;
using json_paths::partsOf;
using json_paths::positionOf;

using Json = nlohmann::ordered_json;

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

void putValue(std::string& out, std::string_view text) {
  putString(out, text);
}
void putValue(std::string& out, const std::string& text) {
  putString(out, text);
}
template <class Integer>
void putInteger(std::string& out, Integer n) {
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
}
void putValue(std::string& out, const Number& n) {
  if (n)
    putInteger(out, *n);
  else
    out += "null";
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

// A value as the JSON writer writes it, for messages; DEL, which JSON leaves as it is, is
// escaped too, so that a message shows every character it names.
std::string shown(const auto& value) {
  std::string text;
  putValue(text, value);
  for (size_t at; (at = text.find('\x7f')) != std::string::npos;) text.replace(at, 1, "\\u007f");
  return text;
}

class EntryReader {
 public:
  EntryReader(const Json& entry, int number, const FormatEdition* expected)
      : entry(entry), number(number), expected(expected) {}

  [[noreturn]] void fail(std::string_view field, std::string_view what) const {
    throw FormatError("entry " + std::to_string(number) + ": field " + std::string(field) + " " +
                      std::string(what));
  }

  // The value a name designates, checking each container on the way.
  const Json& at(std::string_view name) const {
    const Json* node = &entry;
    std::string path;
    for (std::string_view part : partsOf(name)) {
      const int n = positionOf(part);
      if (n) {
        if (!node->is_array()) fail(path, "is not an array");
        const int length = arrayLength(path);
        if (length && static_cast<int>(node->size()) != length)
          fail(path, "must have " + std::to_string(length) + " entries");
        if (n > static_cast<int>(node->size())) fail(path, "is missing");
        node = &(*node)[static_cast<size_t>(n - 1)];
      } else {
        if (!node->is_object()) fail(path.empty() ? "(entry)" : path, "is not an object");
        auto it = node->find(part);
        if (!path.empty()) path += '.';
        path += part;
        if (it == node->end()) fail(path, "is missing");
        node = &*it;
        continue;
      }
      if (!path.empty()) path += '.';
      path += part;
    }
    return *node;
  }

  Character read(editions::WorkingRecord& record) const {
    if (!entry.is_object())
      throw FormatError("entry " + std::to_string(number) + " is not an object");
    Character c;
    const Json& edition = at("edition");
    if (!edition.is_string()) fail("edition", "is not a text");
    c.edition = formatEdition(edition.get<std::string>());
    if (!c.edition) fail("edition", "must be \"2.0\" or \"1.0\"");
    if (expected && c.edition != expected)
      fail("edition", "is " + std::string(c.edition->version) + ", the data file's is " +
                          std::string(expected->version));
    if (auto seed = entry.find("seed"); seed != entry.end()) {
      if (!seed->is_number_unsigned()) fail("seed", "is not a whole number of 0 or more");
      c.seed = seed->get<std::uint64_t>();
    }
    const int column = c.edition->layout.column;
    forEachValue(c, [&](const editions::FieldEntry& entry, int field, auto& value) {
      const std::string_view name = entry.key;
      if (field == 0) {
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>)
          value = entry.in[column].fixed;
        return;
      }
      const Json& node = at(name);
      if constexpr (std::is_same_v<std::decay_t<decltype(value)>, Number>) {
        if (node.is_null()) {
          value.reset();
        } else if (node.is_number_integer()) {
          const auto wide = node.get<long long>();
          if (wide < -99 || wide > 999) fail(name, "is too long for its field");
          // A number below or past what a field without a range of its own takes (an age of
          // -5) is refused as --set refuses it; ranged fields are checked as the sheet checks.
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
        if (!node.is_string()) fail(name, "is not a text");
        value = node.get<std::string>();
        if (const std::string_view control = firstControl(value); !control.empty())
          fail(name, "holds " + shown(value) + "; the sheet does not take " + shown(control));
      }
    });
    // The record copy finds what does not fit; its message names the field.
    try {
      toRecord(c, record);
    } catch (const FormatError& e) {
      throw FormatError("entry " + std::to_string(number) + ": " + e.what());
    }
    // What fits is checked as the sheet checks it when its field is left.
    forEachValue(c, [&](const editions::FieldEntry& entry, int field, const auto& value) {
      if (field == 0) return;
      const editions::InEdition& in = entry.in[column];
      const std::string& text = record[field];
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
    refuseUnknownMembers(*c.edition);
    return c;
  }

 private:
  // Every member must be one the edition's characters have: a misspelt or foreign member would
  // otherwise be dropped without a word. What an export adds beside the character ("derived",
  // recomputed on every export) is passed over.
  void refuseUnknownMembers(const FormatEdition& edition) const {
    std::set<std::string, std::less<>> leaves{"edition", "seed"};
    std::set<std::string, std::less<>> containers;
    for (const editions::FieldEntry& e : editions::kFieldTable) {
      if (e.key.empty() || !e.in[edition.layout.column].inDocuments()) continue;
      leaves.emplace(e.key);
      for (size_t dot = e.key.find('.'); dot != std::string_view::npos;
           dot = e.key.find('.', dot + 1))
        containers.emplace(e.key.substr(0, dot));
    }
    const std::function<void(const Json&, const std::string&)> walk = [&](const Json& node,
                                                                          const std::string& path) {
      if (!path.empty() && !containers.count(path)) {
        if (!leaves.count(path))
          fail(path,
               "is not a member of an edition " + std::string(edition.version) + " character");
        return;
      }
      auto child = [&](const std::string& part) { return path.empty() ? part : path + "." + part; };
      if (node.is_object()) {
        for (auto it = node.begin(); it != node.end(); ++it)
          if (!(path.empty() && it.key() == "derived")) walk(it.value(), child(it.key()));
      } else if (node.is_array()) {
        for (size_t i = 0; i < node.size(); ++i) walk(node[i], child(std::to_string(i + 1)));
      }
    };
    walk(entry, "");
  }

  const Json& entry;
  int number;
  const FormatEdition* expected;
};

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

namespace {

// Builds the document one entry of the top-level array at a time and hands each complete
// entry over, so that a large document never stands in memory whole.
class EntryParser : public nlohmann::json_sax<Json> {
 public:
  EntryParser(std::string_view text, std::function<void(const Json&)> each)
      : text_(text), each_(std::move(each)) {}

  bool null() override { return value(nullptr); }
  bool boolean(bool v) override { return value(v); }
  bool number_integer(number_integer_t v) override { return value(v); }
  bool number_unsigned(number_unsigned_t v) override { return value(v); }
  bool number_float(number_float_t v, const string_t&) override { return value(v); }
  bool string(string_t& v) override { return value(std::move(v)); }
  bool binary(binary_t&) override { return value(nullptr); }
  bool start_object(std::size_t) override { return open(Json::object()); }
  bool key(string_t& k) override {
    key_ = std::move(k);
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override {
    if (!inArray_ && stack_.empty()) {
      inArray_ = true;
      return true;
    }
    return open(Json::array());
  }
  bool end_array() override {
    if (stack_.empty()) return true;  // the end of the document's array
    return close();
  }
  // Where the text stops being JSON, as an editor shows it: line and column from 1.
  bool parse_error(std::size_t position, const std::string& lastRead,
                   const nlohmann::detail::exception&) override {
    const std::string_view before = text_.substr(0, std::min(position, text_.size()) - 1);
    const size_t lineStart = before.rfind('\n') + 1;  // npos + 1 is 0
    const auto line = std::count(before.begin(), before.end(), '\n') + 1;
    const size_t column = before.size() - lineStart + 1;
    const size_t shownFrom = lastRead.size() > 20 ? lastRead.size() - 20 : 0;
    throw FormatError("the JSON does not parse at line " + std::to_string(line) + ", column " +
                      std::to_string(column) + ", after \"" + lastRead.substr(shownFrom) + "\"");
  }

 private:
  // The place a new value goes: a member of the open object, an element of the open array, or
  // a whole entry.
  Json* place(Json&& v) {
    if (!inArray_) throw FormatError("the JSON is not an array of characters");
    if (stack_.empty()) {
      entry_ = std::move(v);
      return &entry_;
    }
    Json& parent = *stack_.back();
    if (parent.is_object()) return &(parent[key_] = std::move(v));
    parent.push_back(std::move(v));
    return &parent.back();
  }
  bool value(Json&& v) {
    const bool whole = stack_.empty();
    place(std::move(v));
    if (whole) each_(entry_);
    return true;
  }
  bool open(Json&& container) {
    stack_.push_back(place(std::move(container)));
    return true;
  }
  bool close() {
    stack_.pop_back();
    if (stack_.empty()) each_(entry_);
    return true;
  }

  std::string_view text_;
  std::function<void(const Json&)> each_;
  std::vector<Json*> stack_;
  Json entry_;
  std::string key_;
  bool inArray_ = false;
};

}  // namespace

std::vector<Character> readJson(std::string_view text, const FormatEdition* edition,
                                std::vector<editions::WorkingRecord>* records) {
  std::vector<Character> characters;
  int number = 0;
  editions::WorkingRecord scratch;
  // Every wrong entry is named, one a line, so that a file is mended in one go.
  std::vector<std::string> wrong;
  EntryParser parser(text, [&](const Json& entry) {
    editions::WorkingRecord& record = records ? records->emplace_back() : scratch;
    try {
      characters.push_back(EntryReader(entry, ++number, edition).read(record));
    } catch (const FormatError& e) {
      if (records) records->pop_back();
      wrong.emplace_back(e.what());
    }
  });
  if (!Json::sax_parse(text.begin(), text.end(), &parser))
    throw FormatError("the JSON does not parse");
  // The parser takes a NUL byte for the end of the text; what follows one is no JSON.
  if (const size_t nul = text.find('\0'); nul != std::string_view::npos)
    throw FormatError("the JSON does not parse at byte " + std::to_string(nul + 1));
  if (!wrong.empty()) {
    constexpr size_t kShown = 20;
    std::string message;
    for (size_t i = 0; i < wrong.size() && i < kShown; ++i) message += (i ? "\n" : "") + wrong[i];
    if (wrong.size() > kShown)
      message += "\n" + std::to_string(wrong.size() - kShown) + " more entries are wrong too";
    throw FormatError(message);
  }
  // A document of a single number or text makes no call that finds it is not an array.
  return characters;
}

}  // namespace formats

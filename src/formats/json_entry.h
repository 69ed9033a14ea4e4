// The check of one entry of a JSON document as the json writer writes it, over a small view of
// its values that any JSON reader can offer: the streaming reader's flat tree, or a document
// read whole.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/character.h"

namespace formats::json_entry {

enum class Kind : uint8_t { Null, Boolean, Integer, Unsigned, Float, String, Array, Object };

// A value of the entry, as the reader that holds it points at it.
using Node = const void*;

// A quick hash of a member's name, so that names are compared only where their hashes agree.
inline uint32_t nameHash(std::string_view name) {
  uint32_t h = 2166136261u;
  for (const unsigned char c : name) h = (h ^ c) * 16777619u;
  return h;
}

// A call back for each child of a container, without a copy of the callable.
class EachChild {
 public:
  template <class F>
  EachChild(F& f)  // NOLINT: made from a lambda at the call
      : object_(&f), call_([](void* o, std::string_view name, uint32_t hash, Node child) {
          (*static_cast<F*>(o))(name, hash, child);
        }) {}
  void operator()(std::string_view name, uint32_t hash, Node child) const {
    call_(object_, name, hash, child);
  }

 private:
  void* object_;
  void (*call_)(void*, std::string_view, uint32_t, Node);
};

// The values of one entry. Texts are UTF-8; a member named twice is there once, with the last
// value, at the first place.
class View {
 public:
  virtual Node root() const = 0;
  virtual Kind kind(Node) const = 0;
  virtual std::string_view text(Node) const = 0;  // a String
  virtual std::int64_t integer(Node) const = 0;   // an Integer: written with a minus sign
  virtual std::uint64_t whole(Node) const = 0;    // an Unsigned: a whole number of 0 or more
  virtual double real(Node) const = 0;            // a Float: any other number, as strtod reads it
  virtual size_t size(Node) const = 0;            // an Array's or an Object's
  // The array's element from 0, or the object's member of that name (nullptr for none).
  virtual Node element(Node array, size_t i) const = 0;
  virtual Node member(Node object, std::string_view name, uint32_t hash) const = 0;
  // The object's members in order with their names and hashes, or the array's elements
  // (name "", hash 0).
  virtual void children(Node container, const EachChild& each) const = 0;

 protected:
  ~View() = default;
};

// Reads entry `number` (from 1) into `c` and `record` (as toRecord makes it, every other text
// empty), checking every value as the sheet would. Throws FormatError naming the entry and the
// field; with `expected` the entry must be of that edition.
void check(const View& entry, int number, const FormatEdition* expected, Character& c,
           editions::WorkingRecord& record);

// A text quoted as the JSON writer writes it (DEL escaped too), for messages and for small
// documents made by hand.
std::string quoted(std::string_view text);

// The messages of the wrong entries of a document: the first 20, one a line, then how many
// more, so that a file is mended in one go.
class WrongEntries {
 public:
  void add(std::string message);
  bool any() const { return count_ > 0; }
  // Throws the FormatError of them all when there is any.
  void throwIfAny() const;

 private:
  static constexpr size_t kShown = 20;
  std::vector<std::string> shown_;
  size_t count_ = 0;
};

}  // namespace formats::json_entry

// The check of one JSON entry: every value the field table names is walked to along its key,
// checked for its type, copied into the record and checked as the sheet checks it; then no
// member may be there that the edition's characters lack.
#include "formats/json_entry.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <type_traits>

#include "editions/field_table.h"
#include "editions/typed_check.h"
#include "formats/json_paths.h"

namespace formats::json_entry {
namespace {

using json_paths::arrayLength;
using json_paths::firstControl;
using json_paths::Parts;
using json_paths::partsOf;
using json_paths::positionOf;

std::string shown(std::string_view text) {
  return quoted(text);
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

// A number without a fraction, however it is written (5, 5.0, 5e0: JSON Schema counts each as
// an integer), held to -1000 .. 1000, past which every field refuses it as too long; nullopt
// for anything else.
std::optional<long long> wholeNumber(const View& view, Node node) {
  switch (view.kind(node)) {
    case Kind::Integer:
      return std::max<long long>(view.integer(node), -1000);
    case Kind::Unsigned:
      return static_cast<long long>(std::min<std::uint64_t>(view.whole(node), 1000));
    case Kind::Float: {
      const double d = view.real(node);
      if (!std::isfinite(d) || d != std::floor(d)) return std::nullopt;
      return static_cast<long long>(std::clamp(d, -1000.0, 1000.0));
    }
    default:
      return std::nullopt;
  }
}

// A seed: a whole number of 0 to 2^64 - 1, written in any of those ways.
std::optional<std::uint64_t> seedNumber(const View& view, Node node) {
  switch (view.kind(node)) {
    case Kind::Unsigned:
      return view.whole(node);
    case Kind::Integer:  // -0
      if (view.integer(node) == 0) return 0;
      return std::nullopt;
    case Kind::Float: {
      const double d = view.real(node);
      if (!std::isfinite(d) || d != std::floor(d) || d < 0 || d >= 18446744073709551616.0)
        return std::nullopt;
      return static_cast<std::uint64_t>(d);
    }
    default:
      return std::nullopt;
  }
}

class EntryCheck {
 public:
  EntryCheck(const View& view, int number, const FormatEdition* expected)
      : view_(view), number_(number), expected_(expected) {}

  [[noreturn]] void fail(std::string_view field, std::string_view what) const {
    throw FormatError("entry " + std::to_string(number_) + ": field " + std::string(field) + " " +
                      std::string(what));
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
  Node at(const Plan& p) const {
    Node node = view_.root();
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
        if (view_.kind(node) != Kind::Array) fail(pathOf(p, depth), "is not an array");
        const size_t size = view_.size(node);
        if (step.length && size != static_cast<size_t>(step.length))
          fail(pathOf(p, depth), "must have " + std::to_string(step.length) + " entries");
        if (static_cast<size_t>(step.position) > size) fail(pathOf(p, depth), "is missing");
        node = view_.element(node, static_cast<size_t>(step.position - 1));
      } else {
        if (view_.kind(node) != Kind::Object)
          fail(depth == 0 ? "(entry)" : pathOf(p, depth), "is not an object");
        const Node found = view_.member(node, step.part, step.hash);
        if (!found) fail(pathOf(p, depth + 1), "is missing");
        node = found;
      }
      reached_[depth] = node;
    }
    last_ = &p;
    return node;
  }

  void read(Character& c, editions::WorkingRecord& record) const {
    const Node entry = view_.root();
    if (view_.kind(entry) != Kind::Object)
      throw FormatError("entry " + std::to_string(number_) + " is not an object");
    static const Plan editionPlan = planOf("edition");
    const Node edition = at(editionPlan);
    if (view_.kind(edition) != Kind::String) fail("edition", "is not a text");
    c.edition = formatEdition(view_.text(edition));
    if (!c.edition) fail("edition", "must be \"2.0\" or \"1.0\"");
    if (expected_ && c.edition != expected_)
      fail("edition", "is " + std::string(c.edition->version) + ", the data file's is " +
                          std::string(expected_->version));
    c.seed.reset();
    if (const Node seed = view_.member(entry, "seed", nameHash("seed"))) {
      c.seed = seedNumber(view_, seed);
      if (!c.seed) fail("seed", "is not a whole number of 0 or more");
    }
    const int column = c.edition->layout.column;
    const std::vector<Plan>& plan = plans();
    forEachValue(c, [&](const editions::FieldEntry& entry, int field, auto& value) {
      const std::string_view name = entry.key;
      const Plan& walk = plan[static_cast<size_t>(&entry - editions::kFieldTable.data())];
      if (field == 0) {
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>) {
          // A label of the edition's sheet (edition 1.0's skill names): written, never stored,
          // so anything else would be lost without a word.
          value = entry.in[column].fixed;
          if (!value.empty()) {
            const Node node = at(walk);
            if (view_.kind(node) != Kind::String) fail(name, "is not a text");
            if (view_.text(node) != value)
              fail(name, "holds " + shown(view_.text(node)) + "; in edition " +
                             std::string(c.edition->version) + " it is always " + shown(value));
          }
        } else {
          value.reset();
        }
        return;
      }
      const Node node = at(walk);
      if constexpr (std::is_same_v<std::decay_t<decltype(value)>, Number>) {
        if (view_.kind(node) == Kind::Null) {
          value.reset();
        } else if (const std::optional<long long> number = wholeNumber(view_, node)) {
          const long long wide = *number;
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
        if (view_.kind(node) != Kind::String) fail(name, "is not a text");
        value.assign(view_.text(node));
        if (const std::string_view control = firstControl(value); !control.empty())
          fail(name, "holds " + shown(value) + "; the sheet does not take " + shown(control));
      }
    });
    // The record copy finds what does not fit; its message names the field.
    for (std::string& text : record) text.clear();
    try {
      toRecord(c, record);
    } catch (const FormatError& e) {
      throw FormatError("entry " + std::to_string(number_) + ": " + e.what());
    }
    // What fits is checked as the sheet checks it when its field is left.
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
  // otherwise be dropped without a word. What an export adds beside the character ("derived",
  // recomputed on every export) is passed over.
  void refuseUnknown(Node node, const Member& at, const FormatEdition& edition,
                     std::vector<std::string>& path) const {
    auto visit = [&](std::string_view name, uint32_t hash, Node child) {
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
    const Kind kind = view_.kind(node);
    if (kind == Kind::Object) {
      auto member = [&](std::string_view key, uint32_t hash, Node child) {
        if (!(path.empty() && key == "derived")) visit(key, hash, child);
      };
      view_.children(node, member);
    } else if (kind == Kind::Array) {
      int k = 0;
      char digits[12];
      auto element = [&](std::string_view, uint32_t, Node child) {
        const auto end = std::to_chars(digits, digits + sizeof digits, ++k).ptr;
        const std::string_view name(digits, static_cast<size_t>(end - digits));
        visit(name, nameHash(name), child);
      };
      view_.children(node, element);
    }
  }

  const View& view_;
  int number_;
  const FormatEdition* expected_;
  // The previous walk and the nodes it reached.
  mutable const Plan* last_ = nullptr;
  mutable std::array<Node, 4> reached_{};
};

}  // namespace

void check(const View& entry, int number, const FormatEdition* expected, Character& c,
           editions::WorkingRecord& record) {
  EntryCheck(entry, number, expected).read(c, record);
}

void WrongEntries::add(std::string message) {
  if (shown_.size() < kShown) shown_.push_back(std::move(message));
  ++count_;
}

void WrongEntries::throwIfAny() const {
  if (count_ == 0) return;
  std::string message;
  for (size_t i = 0; i < shown_.size(); ++i) message += (i ? "\n" : "") + shown_[i];
  if (count_ > kShown)
    message += "\n" + std::to_string(count_ - kShown) + " more entries are wrong too";
  throw FormatError(message);
}

std::string quoted(std::string_view text) {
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

}  // namespace formats::json_entry

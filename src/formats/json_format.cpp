// JSON: an array of one object per character; the object's members follow the value names of
// forEachValue ("cyberware.arms.1.option" is cyberware -> arms -> first element -> option).
#include <charconv>
#include <nlohmann/json.hpp>
#include <type_traits>

#include "formats/writer.h"

namespace formats {
namespace {

using Json = nlohmann::ordered_json;

// Splits a value name into its members; numbers are 1-based array positions.
std::vector<std::string_view> partsOf(std::string_view name) {
  std::vector<std::string_view> parts;
  for (size_t at = 0;;) {
    const size_t dot = name.find('.', at);
    parts.push_back(name.substr(at, dot == std::string_view::npos ? dot : dot - at));
    if (dot == std::string_view::npos) return parts;
    at = dot + 1;
  }
}

int positionOf(std::string_view part) {
  int n = 0;
  auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), n);
  return ec == std::errc() && end == part.data() + part.size() ? n : 0;
}

// The member or element a name part designates, created on the way.
Json& place(Json& node, std::string_view part) {
  if (int n = positionOf(part)) {
    if (!node.is_array()) node = Json::array();
    while (static_cast<int>(node.size()) < n) node.push_back(nullptr);
    return node[static_cast<size_t>(n - 1)];
  }
  return node[std::string(part)];
}

// Value names whose first part is one of these exist only in edition 2.0 documents.
bool onlyIn20(std::string_view name) {
  return name.starts_with("current.");
}

Json toJson(const Character& c) {
  Json object = Json::object();
  object["edition"] = c.edition->version;
  if (c.seed) object["seed"] = *c.seed;
  forEachValue(c, [&](std::string_view name, int, const auto& value) {
    if (onlyIn20(name) && !c.edition->storesSkillNames()) return;
    Json* node = &object;
    for (std::string_view part : partsOf(name)) node = &place(*node, part);
    if constexpr (std::is_same_v<std::decay_t<decltype(value)>, Number>) {
      if (value)
        *node = *value;
      else
        *node = nullptr;
    } else {
      *node = value;
    }
  });
  return object;
}

// The exact length of each array of a document.
int arrayLength(std::string_view path) {
  if (path == "skills" || path == "notes") return 10;
  if (path == "cyberware.arms" || path == "cyberware.legs" || path == "cyberware.eyes") return 2;
  if (path.starts_with("cyberware.eyes.")) return 3;
  if (path == "cyberware.cyberaudio") return 5;
  if (path == "cyberware.optionware") return 4;
  return 0;
}

class EntryReader {
 public:
  EntryReader(const Json& entry, int number) : entry(entry), number(number) {}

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
        auto it = node->find(std::string(part));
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

  Character read() const {
    if (!entry.is_object()) throw FormatError("entry " + std::to_string(number) + " is not an object");
    Character c;
    const Json& edition = at("edition");
    if (!edition.is_string()) fail("edition", "is not a text");
    c.edition = formatEdition(edition.get<std::string>());
    if (!c.edition) fail("edition", "must be \"2.0\" or \"1.0\"");
    if (auto seed = entry.find("seed"); seed != entry.end()) {
      if (!seed->is_number_unsigned()) fail("seed", "is not a whole number of 0 or more");
      c.seed = seed->get<std::uint64_t>();
    }
    forEachValue(c, [&](std::string_view name, int field, auto& value) {
      if (field == 0) return;
      const Json& node = at(name);
      if constexpr (std::is_same_v<std::decay_t<decltype(value)>, Number>) {
        if (node.is_null()) {
          value.reset();
        } else if (node.is_number_integer()) {
          const auto wide = node.get<long long>();
          if (wide < -99 || wide > 999) fail(name, "is too long for its field");
          value = static_cast<int>(wide);
        } else {
          fail(name, "is not a whole number or null");
        }
      } else {
        if (!node.is_string()) fail(name, "is not a text");
        value = node.get<std::string>();
      }
    });
    if (!c.edition->storesSkillNames())
      for (int k = 0; k < 10; ++k) c.skills[k].name = c.edition->fixedSkillNames[k];
    // The record copy finds what does not fit; its message names the field.
    editions::WorkingRecord record;
    try {
      toRecord(c, record);
    } catch (const FormatError& e) {
      throw FormatError("entry " + std::to_string(number) + ": " + e.what());
    }
    return c;
  }

 private:
  const Json& entry;
  int number;
};

class JsonWriter : public Writer {
 public:
  using Writer::Writer;
  void begin() override { out << '['; }
  void write(const Character& c) override {
    out << (first ? "\n" : ",\n");
    first = false;
    const std::string text = toJson(c).dump(2, ' ', false, Json::error_handler_t::replace);
    // Each object indented by two more blanks inside the array.
    out << "  ";
    size_t from = 0;
    for (size_t nl; (nl = text.find('\n', from)) != std::string::npos; from = nl + 1)
      out.write(text.data() + from, static_cast<std::streamsize>(nl + 1 - from)) << "  ";
    out.write(text.data() + from, static_cast<std::streamsize>(text.size() - from));
  }
  void end() override { out << (first ? "]\n" : "\n]\n"); }

 private:
  bool first = true;
};

}  // namespace

std::unique_ptr<Writer> makeJsonWriter(std::ostream& out) {
  return std::make_unique<JsonWriter>(out);
}

std::vector<Character> readJson(std::string_view text) {
  Json document;
  try {
    document = Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& e) {
    throw FormatError(std::string("the JSON does not parse: ") + e.what());
  }
  if (!document.is_array()) throw FormatError("the JSON is not an array of characters");
  std::vector<Character> characters;
  characters.reserve(document.size());
  int number = 0;
  for (const Json& entry : document) characters.push_back(EntryReader(entry, ++number).read());
  return characters;
}

}  // namespace formats

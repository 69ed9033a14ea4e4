// exportschema EDITION OUTPUT: writes the JSON Schema (draft 2020-12) of an edition's JSON
// export, from the field table: every member the export writes, each text's width and the
// characters the sheet takes, each number's range, the array lengths, and no other member.
#include <algorithm>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "editions/field_table.h"
#include "editions/record_layout.h"
#include "formats/character.h"
#include "formats/derived.h"
#include "platform/cp437.h"
#include "platform/file_replacement.h"
#include "platform/pending_undo.h"
#include "platform/tool_arguments.h"
#include "text/utf8.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kUsage =
    "usage: exportschema [--] 2.0|1.0 OUTPUT\n"
    "       exportschema --help | --version\n";

// A text of code page characters the keyboard types: not the control bytes, not the signs of
// bytes 1 to 27 (sent as Enter, Esc or Ctrl keys) and not DEL. Written as "no character
// outside them" rather than as an anchored pattern: "$" also matches before a final line end
// in some validators (Python's), which would let "Name\n" through.
Json textSchema() {
  std::string cls = " -~";  // printable ASCII
  for (int b = editions::kFirstTypedByte; b < 256; ++b) {
    if (b >= 0x20 && b < 0x7f) continue;
    const char32_t c = cp437::toUnicode(static_cast<unsigned char>(b));
    if (c < 0x20 || c == 0x7f) continue;
    text::appendUtf8(cls, c);
  }
  return {{"type", "string"}, {"not", {{"pattern", "[^" + cls + "]"}}}};
}

// The schema of one value of the table.
Json leaf(const editions::FieldEntry& entry, const editions::InEdition& in) {
  if (in.width == 0) return {{"const", std::string(in.fixed)}};
  if (entry.type == editions::ValueType::Number) {
    // JSON Schema takes 5.0 for an integer, and so does import. A field with a range of its
    // own takes what a stored character may hold there; any other the numbers of 0 and more
    // its places hold.
    Json n = {{"type", {"integer", "null"}}};
    const auto [low, high] =
        in.check.numeric ? editions::storedRange(entry, in) : editions::numberRange(entry, in);
    n["minimum"] = low;
    n["maximum"] = high;
    return n;
  }
  if (!in.check.letters.empty()) {
    Json choices = Json::array({""});
    for (char letter : in.check.letters) choices.push_back(std::string(1, letter));
    return {{"enum", choices}};
  }
  return {{"$ref", "#/$defs/text"}, {"maxLength", in.width}};
}

bool isPosition(const std::string& part) {
  return !part.empty() && part.find_first_not_of("0123456789") == std::string::npos;
}

// Puts `value` at the dotted path under `node`: names become object members, positions from 1
// array items.
void place(Json& node, const std::string& path, Json value) {
  const size_t dot = path.find('.');
  const std::string part = path.substr(0, dot);
  const std::string rest = dot == std::string::npos ? "" : path.substr(dot + 1);
  if (isPosition(part)) {
    if (!node.contains("type")) node = {{"type", "array"}, {"prefixItems", Json::array()}};
    Json& items = node["prefixItems"];
    const size_t at = std::stoul(part) - 1;
    while (items.size() <= at) items.push_back(Json::object());
    if (rest.empty())
      items[at] = std::move(value);
    else
      place(items[at], rest, std::move(value));
    return;
  }
  if (!node.contains("type"))
    node = {{"type", "object"}, {"properties", Json::object()}, {"required", Json::array()}};
  if (!node["properties"].contains(part)) node["required"].push_back(part);
  if (rest.empty())
    node["properties"][part] = std::move(value);
  else
    place(node["properties"][part], rest, std::move(value));
}

// Closes every object and array: no other member, exactly the items given.
void close(Json& node) {
  if (!node.is_object()) return;
  if (node.value("type", Json()) == "object") {
    node["additionalProperties"] = false;
    for (auto& [name, member] : node["properties"].items()) close(member);
  } else if (node.value("type", Json()) == "array") {
    const size_t count = node["prefixItems"].size();
    node["minItems"] = count;
    node["maxItems"] = count;
    for (Json& item : node["prefixItems"]) close(item);
  }
}

// What an export writes beside the character: the derived values, worked out from it on every
// export (as its printout shows them). Import passes over them whatever they hold, so the
// schema names them without holding them to anything.
Json derivedSchema(const formats::FormatEdition& edition) {
  formats::Character blank;
  blank.edition = &edition;
  Json d = {{"description",
             "worked out from the character on every export, as its printout shows them; "
             "import passes over them, whatever they hold"},
            {"properties", Json::object()}};
  for (const formats::DerivedValue& v : formats::derivedValues(blank)) {
    const std::string path(v.path);
    const std::string name = path.substr(path.find('.') + 1);
    d["properties"][name] = {{"description", v.number ? "a number, or null" : "a text"}};
  }
  return d;
}

}  // namespace

int main(int argc, char** argv) {
  const platform::ToolSyntax syntax{"exportschema", KORVA_VERSION, kUsage, {}};
  platform::ToolCommandLine line;
  if (const auto status = platform::readToolCommandLine(argc, argv, syntax, line)) return *status;
  if (const auto status = platform::refuseOperands(syntax, line.operands, {"EDITION", "OUTPUT"}))
    return *status;
  const std::string& edition = line.operands[0];
  if (edition != "2.0" && edition != "1.0")
    return platform::refuseCommandLine(syntax, "unknown edition " + edition + " (2.0 or 1.0)");
  platform::installToolSignals();
  const editions::RecordLayout& layout =
      edition == "2.0" ? editions::kLayout20 : editions::kLayout10;

  Json character;
  place(character, "edition", {{"const", edition}});
  place(character, "seed",
        {{"type", "integer"},
         {"minimum", 0},
         {"maximum", 18446744073709551615ull},
         {"description", "generated characters only: the seed that gives this character again"}});
  for (const editions::FieldEntry& entry : editions::kFieldTable) {
    const editions::InEdition& in = entry.in[layout.column];
    if (entry.key.empty() || !in.inDocuments()) continue;
    place(character, std::string(entry.key), leaf(entry, in));
  }
  close(character);
  // Stored characters have no seed; the derived values are written but never needed.
  Json& required = character["required"];
  required.erase(std::find(required.begin(), required.end(), "seed"));
  character["properties"]["derived"] =
      derivedSchema(edition == "2.0" ? formats::kFormat20 : formats::kFormat10);

  const Json schema = {
      {"$schema", "https://json-schema.org/draft/2020-12/schema"},
      {"$id", "urn:korvantis:schema:export:" + edition},
      {"title", "Korvantis NPC export, edition " + edition},
      {"description",
       "What korvanpc export --format json writes for edition " + edition +
           " characters, and korvanpc import reads: an array of characters. Texts are UTF-8 of "
           "code page characters the sheet takes, at most their field's width; null is a "
           "number left blank."},
      {"type", "array"},
      {"items", {{"$ref", "#/$defs/character"}}},
      {"$defs", {{"text", textSchema()}, {"character", character}}}};
  try {
    platform::FileReplacement out(line.operands[1]);
    out.stream() << schema.dump(2, ' ', false) << "\n";
    out.commit();
  } catch (const platform::FileWriteError& e) {
    std::cerr << "exportschema: cannot write " << e.what() << "\n";
    return 1;
  }
  return 0;
}

// The whole-document reader: a SAX handler builds one entry of the top-level array at a time
// as a JSON library value, and the entry check reads it through a view of that value.
#include "support/json_oracle.h"

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "formats/json_entry.h"

namespace json_oracle {
namespace {

using formats::FormatError;
using formats::json_entry::Kind;
using formats::json_entry::Node;
using Json = nlohmann::ordered_json;

class JsonView final : public formats::json_entry::View {
 public:
  explicit JsonView(const Json& entry) : entry_(entry) {}
  Node root() const override { return &entry_; }
  Kind kind(Node n) const override {
    switch (at(n).type()) {
      case Json::value_t::null:
        return Kind::Null;
      case Json::value_t::boolean:
        return Kind::Boolean;
      case Json::value_t::number_integer:
        return Kind::Integer;
      case Json::value_t::number_unsigned:
        return Kind::Unsigned;
      case Json::value_t::string:
        return Kind::String;
      case Json::value_t::array:
        return Kind::Array;
      case Json::value_t::object:
        return Kind::Object;
      default:
        return Kind::Float;
    }
  }
  std::string_view text(Node n) const override { return at(n).get_ref<const std::string&>(); }
  std::int64_t integer(Node n) const override { return at(n).get<std::int64_t>(); }
  std::uint64_t whole(Node n) const override { return at(n).get<std::uint64_t>(); }
  double real(Node n) const override { return at(n).get<double>(); }
  size_t size(Node n) const override { return at(n).size(); }
  Node element(Node array, size_t i) const override { return &at(array)[i]; }
  Node member(Node object, std::string_view name, uint32_t) const override {
    const Json& o = at(object);
    const auto it = o.find(name);
    return it == o.end() ? nullptr : &*it;
  }
  void children(Node container, const formats::json_entry::EachChild& each) const override {
    const Json& c = at(container);
    if (c.is_object()) {
      for (auto it = c.begin(); it != c.end(); ++it)
        each(it.key(), formats::json_entry::nameHash(it.key()), &it.value());
    } else {
      for (const Json& element : c) each("", 0, &element);
    }
  }

 private:
  static const Json& at(Node n) { return *static_cast<const Json*>(n); }
  const Json& entry_;
};

// Builds the document one entry of the top-level array at a time and hands each complete
// entry over.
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

std::vector<formats::Character> readJson(std::string_view text,
                                         const formats::FormatEdition* edition,
                                         std::vector<editions::WorkingRecord>* records) {
  std::vector<formats::Character> characters;
  int number = 0;
  editions::WorkingRecord scratch;
  formats::json_entry::WrongEntries wrong;
  EntryParser parser(text, [&](const Json& entry) {
    editions::WorkingRecord& record = records ? records->emplace_back() : scratch;
    try {
      formats::Character c;
      formats::json_entry::check(JsonView(entry), ++number, edition, c, record);
      characters.push_back(std::move(c));
    } catch (const FormatError& e) {
      if (records) records->pop_back();
      wrong.add(e.what());
    }
  });
  if (!Json::sax_parse(text.begin(), text.end(), &parser))
    throw FormatError("the JSON does not parse");
  // The parser takes a NUL byte for the end of the text; what follows one is no JSON.
  if (const size_t nul = text.find('\0'); nul != std::string_view::npos)
    throw FormatError("the JSON does not parse at byte " + std::to_string(nul + 1));
  wrong.throwIfAny();
  // A document of a single number or text makes no call that finds it is not an array.
  return characters;
}

}  // namespace json_oracle

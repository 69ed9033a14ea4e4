// The output formats: one writer per format, fed one character at a time so that a batch of
// any size streams to its file.
#pragma once
#include <memory>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include "formats/character.h"

namespace formats {

enum class Format { Text, Markdown, Json, Csv, Html };

// "text", "markdown", "json", "csv", "html".
std::optional<Format> formatNamed(std::string_view name);

class Writer {
 public:
  explicit Writer(std::ostream& out) : out(out) {}
  virtual ~Writer() = default;
  virtual void begin() {}
  virtual void write(const Character& c) = 0;
  virtual void end() {}

 protected:
  std::ostream& out;
};

std::unique_ptr<Writer> makeWriter(Format format, std::ostream& out);

// Writes them all, begin to end.
void writeAll(Format format, std::ostream& out, const std::vector<Character>& characters);

// The characters of a JSON document as the json writer writes it. Throws FormatError naming the
// entry (1-based) and the field for anything that does not parse, is missing, has the wrong
// type, is not in the code page or does not fit its record field. With `edition` every entry
// must be of that edition; with `records` it receives each entry's record (toRecord).
std::vector<Character> readJson(std::string_view text, const FormatEdition* edition = nullptr,
                                std::vector<editions::WorkingRecord>* records = nullptr);

}  // namespace formats

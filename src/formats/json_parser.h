// A JSON parser for documents of one array of entries, read from a stream one entry at a time:
// each entry stands in memory alone, as a flat tree, and is seen through a json_entry::View.
#pragma once
#include <istream>
#include <memory>

#include "formats/json_entry.h"

namespace formats::json_parser {

// Anything the parser does not take: not JSON, or not an array at the top. The JSON library
// says where and why.
struct SyntaxError {};

class EntryReader {
 public:
  explicit EntryReader(std::istream& in);
  ~EntryReader();

  // Reads the text up to the first entry; false for an empty array, which is then read to its
  // end.
  bool start();
  // Reads the next entry; false after the last one, once the text is read to its end. An entry
  // larger than kMostEntryBytes or kMostEntryValues (json_stream.h) is only read through:
  // tooLong() says so, and the view is then empty.
  bool next();
  bool tooLong() const;
  const json_entry::View& entry() const;

  // The bytes taken so far.
  long long offset() const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace formats::json_parser

// A data file of a few generated characters for the roster's tests, made through the roster
// itself, and its records' bytes.
#pragma once
#include <sstream>
#include <string>
#include <vector>

#include "roster/generate.h"
#include "support/test_support.h"

namespace roster_test {

// Saves `count` characters of `seed` in the data file at `path`; returns the first record.
inline int saveBatch(const std::string& path, std::uint64_t seed, long long count) {
  roster::GenerateRequest request;
  request.count = count;
  request.save = path;
  request.out.format = "json";
  std::ostringstream shown;
  return roster::Generation(request).run(seed, shown, {}).firstSaved;
}

// The file's records, 2048 bytes each.
inline std::vector<std::string> recordsOf(const std::string& path) {
  const std::string bytes = testing_support::readFile(path);
  std::vector<std::string> records;
  for (size_t at = 0; at + 2048 <= bytes.size(); at += 2048)
    records.push_back(bytes.substr(at, 2048));
  return records;
}

}  // namespace roster_test

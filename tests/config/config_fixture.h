// Records of random bytes and the ranges in which two records differ.
#pragma once
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace config_testing {

inline std::string noise(size_t n) {
  std::mt19937 rng(7);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

// The bytes that differ between two records, as [first, last) ranges merged when adjacent.
inline std::vector<std::pair<size_t, size_t>> changedRanges(const std::string& a,
                                                            const std::string& b) {
  std::vector<std::pair<size_t, size_t>> out;
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    bool same = i < a.size() && i < b.size() && a[i] == b[i];
    if (same) continue;
    if (!out.empty() && out.back().second == i)
      out.back().second = i + 1;
    else
      out.push_back({i, i + 1});
  }
  return out;
}

}  // namespace config_testing

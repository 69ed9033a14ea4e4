// The page's files (tools/korvaweb/page/), compiled into the program by the build.
#pragma once
#include <cstddef>
#include <string_view>

namespace korvaweb {

struct Asset {
  std::string_view name;  // "index.html", "app.js"
  std::string_view type;  // its Content-Type
  std::string_view body;
};

extern const Asset kAssets[];
extern const size_t kAssetCount;

inline const Asset* findAsset(std::string_view name) {
  for (size_t i = 0; i < kAssetCount; ++i)
    if (kAssets[i].name == name) return &kAssets[i];
  return nullptr;
}

}  // namespace korvaweb

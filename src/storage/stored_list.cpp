// The kept retrieve list: its stamp and its sort.
#include "storage/stored_list.h"

#include <algorithm>
#include <cstring>

namespace storage {
namespace {

// Times a file system keeps may lag the clock by up to its granularity (two seconds on FAT,
// a clock tick elsewhere): a change this long after the last one is certain to show.
constexpr long long kSettleNs = 3'000'000'000LL;

}  // namespace

FileStamp stampOf(const platform::FileStatus& st, long long nowNs) {
  FileStamp s;
  s.device = st.device;
  s.inode = st.inode;
  s.size = st.size;
  s.modifiedNs = st.modifiedNs;
  s.changedNs = st.changedNs;
  // Unknown times (0) never settle.
  s.settled = st.changedNs > 0 && st.modifiedNs > 0 && st.changedNs < nowNs - kSettleNs &&
              st.modifiedNs < nowNs - kSettleNs;
  return s;
}

bool unchangedSince(const FileStamp& s, const platform::FileStatus& st) {
  return s.settled && st.type == platform::FileStatus::Type::Regular && s.device == st.device &&
         s.inode == st.inode && s.size == st.size && s.modifiedNs == st.modifiedNs &&
         s.changedNs == st.changedNs;
}

void StoredList::restart(size_t width, int expected) {
  count = 0;
  keyWidth = width;
  keys.clear();
  hashes.clear();
  keys.reserve(static_cast<size_t>(std::max(expected, 0)) * width);
  hashes.reserve(static_cast<size_t>(std::max(expected, 0)));
  stamp = {};
}

void sortList(const StoredList& list, std::vector<int>& order) {
  // The first eight bytes of a key as a number that sorts as they do, so that most comparisons
  // need no call; the rest of the key, then the file order, break a tie.
  struct Item {
    std::uint64_t head;
    int index;
  };
  const size_t width = list.keyWidth;
  const size_t headBytes = std::min<size_t>(width, 8);
  std::vector<Item> items(static_cast<size_t>(list.count));
  for (int i = 0; i < list.count; ++i) {
    const unsigned char* k = reinterpret_cast<const unsigned char*>(list.key(i).data());
    std::uint64_t head = 0;
    for (size_t b = 0; b < 8; ++b) head = head << 8 | (b < headBytes ? k[b] : 0);
    items[static_cast<size_t>(i)] = {head, i};
  }
  const char* keys = list.keys.data();
  std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
    if (a.head != b.head) return a.head < b.head;
    if (width > headBytes) {
      const int c =
          std::memcmp(keys + static_cast<size_t>(a.index) * width + headBytes,
                      keys + static_cast<size_t>(b.index) * width + headBytes, width - headBytes);
      if (c != 0) return c < 0;
    }
    return a.index < b.index;
  });
  order.resize(items.size());
  for (size_t i = 0; i < items.size(); ++i) order[i] = items[i].index;
}

const std::vector<int>& ListOrder::of(const StoredList& list, int removed) {
  const std::string_view keys(list.keys.data(), static_cast<size_t>(list.count) * list.keyWidth);
  const size_t width = list.keyWidth;
  const bool sameWidth = width == keyWidth_ && order_.size() * width == keys_.size();
  if (sameWidth && keys == keys_) return order_;
  const size_t cut = removed >= 0 ? static_cast<size_t>(removed) * width : 0;
  if (sameWidth && removed >= 0 && cut + width <= keys_.size() &&
      keys.size() + width == keys_.size() && keys.compare(0, cut, keys_, 0, cut) == 0 &&
      keys.compare(cut, std::string_view::npos, keys_, cut + width, std::string_view::npos) == 0) {
    // The same keys but the one removed: the same order without it.
    size_t to = 0;
    for (const int index : order_) {
      if (index == removed) continue;
      order_[to++] = index > removed ? index - 1 : index;
    }
    order_.resize(to);
  } else {
    sortList(list, order_);
  }
  keys_.assign(keys);
  keyWidth_ = width;
  return order_;
}

}  // namespace storage

// The retrieve list kept between openings: the key and fingerprint of each record in file order,
// in flat arrays, and what the data file was when the list was read, so that an unchanged file
// need not be read again.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/filesystem.h"

namespace storage {

// The data file's status when a list was read from it. Settled when its times were already
// older than any change can get from then on: a later change then shows in them.
struct FileStamp {
  bool settled = false;
  unsigned long long device = 0, inode = 0;
  long long size = 0, modifiedNs = 0, changedNs = 0;
};

// The stamp of a file status taken at `nowNs` (nanoseconds since 1970).
FileStamp stampOf(const platform::FileStatus& st, long long nowNs);
// Whether the file can hold nothing else than when the stamp was taken.
bool unchangedSince(const FileStamp& stamp, const platform::FileStatus& st);

struct StoredList {
  int count = 0;
  size_t keyWidth = 0;
  std::string keys;                   // count keys of keyWidth bytes each
  std::vector<std::uint64_t> hashes;  // the fingerprint of each record
  FileStamp stamp;                    // unsettled: read the file again before trusting the list

  std::string_view key(int index) const {
    return {keys.data() + static_cast<size_t>(index) * keyWidth, keyWidth};
  }
  // Empties the list for records of keys `keyWidth` wide, room made for `expected` of them.
  void restart(size_t width, int expected);
};

// The list's indexes sorted by key, equal keys in file order.
void sortList(const StoredList& list, std::vector<int>& order);

// The order of a list on screen, sorted again only when its keys changed: the order depends on
// nothing else.
class ListOrder {
 public:
  // The order of `list`. `removed`: the index of the entry a deletion took from the list last
  // ordered (-1 for none), whose order then only loses that entry when the other keys stayed.
  const std::vector<int>& of(const StoredList& list, int removed = -1);
  // The order last worked out.
  const std::vector<int>& order() const { return order_; }

 private:
  std::string keys_;  // the keys last ordered, in file order
  size_t keyWidth_ = 0;
  std::vector<int> order_;
};

}  // namespace storage

// Record transfer, counting and compaction of the data file.
#include "storage/data_file.h"

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "editions/field_table.h"
#include "storage/side_files.h"

namespace storage {
namespace {

using platform::RandomFile;

// Records moved per read or write while the whole file is scanned.
constexpr int kChunkRecords = 512;

using editions::kNameField;
using editions::kRoleField;

std::string fieldOf(const editions::RecordLayout& layout, const std::string& record, int field) {
  const editions::FieldPosition& f = layout.fields[field];
  return record.substr(f.offset, f.width);
}

void putField(const editions::RecordLayout& layout, std::string& record, int field,
              const std::string& text) {
  const editions::FieldPosition& f = layout.fields[field];
  std::string value = text.substr(0, f.width);
  value.resize(f.width, ' ');
  record.replace(f.offset, f.width, value);
}

// The deleted record as it goes into compaction: every byte blank, or only its fields.
void blankForDeletion(const editions::RecordLayout& layout, bool wholeRecord, char* record) {
  if (wholeRecord) {
    std::memset(record, ' ', static_cast<size_t>(layout.recordLength));
    return;
  }
  for (int k = 1; k <= 100; ++k)
    if (layout.width(k) > 0)
      std::memset(record + layout.fields[k].offset, ' ', static_cast<size_t>(layout.width(k)));
}

// The fingerprint of `size` bytes (recordHash), calling each(word) for every whole 64-bit word
// on the way, so that a scan of the bytes can share the pass. Four lanes of words, each step a
// bijection of its lane, so that a change within one word always shows; the lanes and the tail
// are then folded in one after the other.
template <typename EachWord>
inline std::uint64_t hashWords(const char* p, size_t n, EachWord&& each) {
  constexpr std::uint64_t k1 = 0x9E3779B97F4A7C15ULL, k2 = 0xC2B2AE3D27D4EB4FULL;
  constexpr std::uint64_t k3 = 0x165667B19E3779F9ULL, k4 = 0xFF51AFD7ED558CCDULL;
  auto step = [](std::uint64_t h, std::uint64_t w, std::uint64_t k) {
    h = (h ^ w) * k;
    return h ^ (h >> 29);
  };
  std::uint64_t a = k1, b = k2, c = k3, d = k4;
  size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    std::uint64_t w[4];
    std::memcpy(w, p + i, 32);
    each(w[0]);
    each(w[1]);
    each(w[2]);
    each(w[3]);
    a = step(a, w[0], k4);
    b = step(b, w[1], k2);
    c = step(c, w[2], k3);
    d = step(d, w[3], k1);
  }
  std::uint64_t h = step(n, a, k1);
  h = step(h, b, k2);
  h = step(h, c, k3);
  h = step(h, d, k4);
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    each(w);
    h = step(h, w, k1);
  }
  if (i < n) {
    std::uint64_t w = 0;
    std::memcpy(&w, p + i, n - i);
    h = step(h, w, k2);
  }
  return step(h, 0, k4);
}

// What a look at a record's words tells compaction: whether a byte below the blank is among
// them, and whether a byte other than the blank is.
struct WordScan {
  std::uint64_t below = 0, content = 0;
  void operator()(std::uint64_t w) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kHighs = 0x8080808080808080ULL;
    below |= (w - kOnes * 32) & ~w & kHighs;  // a byte below 32 (exact for "any")
    content |= w ^ 0x2020202020202020ULL;
  }
  // The bytes after the last whole word.
  void tail(const char* p, size_t size) {
    for (size_t j = size / 8 * 8; j < size; ++j) {
      const unsigned char c = static_cast<unsigned char>(p[j]);
      below |= c < 32;
      content |= c ^ 32u;
    }
  }
};

// Bytes below 33 become blanks; every other byte, accented letters and line characters
// included, is kept. Returns whether anything but blanks is left.
bool blankControlBytes(char* record, size_t size) {
  unsigned char kept = 0;
  for (size_t i = 0; i < size; ++i) {
    const unsigned char c = static_cast<unsigned char>(record[i]);
    const unsigned char keep = c < 33 ? 0 : 1;
    kept |= keep;
    record[i] = keep ? static_cast<char>(c) : ' ';
  }
  return kept != 0;
}

// The same, a word at a time first: a record without bytes below the blank stays as it is, and
// holds something when not every byte is a blank. With `hash`, the fingerprint of the record as
// it is left, taken in the same pass.
bool compactBytes(char* record, size_t size, std::uint64_t* hash = nullptr) {
  WordScan scan;
  if (hash) {
    *hash = hashWords(record, size, scan);
  } else {
    for (size_t i = 0; i + 8 <= size; i += 8) {
      std::uint64_t w;
      std::memcpy(&w, record + i, 8);
      scan(w);
    }
  }
  scan.tail(record, size);
  if (scan.below == 0) return scan.content != 0;
  const bool kept = blankControlBytes(record, size);
  if (hash) *hash = hashWords(record, size, [](std::uint64_t) {});
  return kept;
}

// Reads `size` bytes at `offset` into `into`, as RandomFile::readAt does (bytes past the end of
// the file read as zero bytes) but into the bytes it already has: a buffer kept for a whole
// scan is not cleared before each read.
void readBlock(platform::Files& files, RandomFile& file, long long offset, size_t size,
               std::string& into) {
  into.resize(size);
  files.trap().run([&] {
    if (file.descriptor() < 0) return platform::err::BadFileNameOrNumber;
    size_t got = 0;
    while (got < size) {
      const long n = files.fs().pread(file.descriptor(), into.data() + got, size - got,
                                      static_cast<off_t>(offset + static_cast<long long>(got)));
      if (n == -EINTR) continue;
      if (n < 0) return platform::errorNumberFor(static_cast<int>(-n));
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    std::memset(into.data() + got, 0, size - got);
    return 0;
  });
}

// Calls each(offset, bytes) for consecutive chunks of the first `total` bytes of the file;
// bytes past its end read as zero bytes.
void forEachChunk(RandomFile& file, long long total,
                  const std::function<void(long long, const std::string&)>& each) {
  const long long chunk = 1LL * kChunkRecords * file.recordLength();
  std::string bytes;
  for (long long offset = 0; offset < total; offset += chunk) {
    file.readAt(offset, static_cast<size_t>(std::min(chunk, total - offset)), bytes);
    each(offset, bytes);
  }
}

// Calls each(number, record) for the whole records of a chunk read at offset.
void forEachRecord(long long offset, const std::string& bytes, int length,
                   const std::function<void(int, std::string)>& each) {
  for (size_t at = 0; at + length <= bytes.size(); at += length)
    each(static_cast<int>((offset + static_cast<long long>(at)) / length) + 1,
         bytes.substr(at, length));
}

}  // namespace

std::uint64_t recordHash(std::string_view record) {
  return hashWords(record.data(), record.size(), [](std::uint64_t) {});
}

std::string listKey(std::string_view role, std::string_view name) {
  return std::string(role) + std::string(5, ' ') + std::string(name);
}

std::string listKey(const editions::WorkingRecord& record) {
  return listKey(record[kRoleField], record[kNameField]);
}

FieldWidths fieldWidths(const editions::RecordLayout& layout) {
  FieldWidths w{};
  for (int k = 1; k <= 100; ++k) w[k] = layout.width(k);
  return w;
}

DataFile::DataFile(platform::Files& files, const editions::RecordLayout& layout,
                   const StorageEdition& edition, std::string dataPath)
    : files_(files), layout_(layout), edition_(edition), dataPath_(std::move(dataPath)) {}

SidePaths DataFile::sides() {
  return sidePaths(files_, edition_, dataName(), backupName());
}

RandomFile DataFile::open(RandomFile::Lock lock, SidePaths* paths) {
  const SidePaths found = sides();
  if (paths) *paths = found;
  if (needsRecovery(files_, found)) {
    // Under the exclusive lock, which the program that left them no longer holds; the names
    // are looked at again there, as another copy may have put them right meanwhile.
    RandomFile data(files_, dataName(), layout_.recordLength, RandomFile::Lock::Exclusive);
    recover(files_, data, sides(), layout_.recordLength);
  }
  return RandomFile(files_, dataName(), layout_.recordLength, lock);
}

int DataFile::count() {
  RandomFile data = open(RandomFile::Lock::Shared);
  const int n = data.recordCount();
  data.close();
  return n;
}

void DataFile::blankWorkingRecord(Position& position, editions::WorkingRecord& record) {
  const int n = count();
  position.recordCount = n;
  position.recordNumber = n + 1;
  position.recordImage.clear();
  for (std::string& text : record) text.clear();
}

void DataFile::read(Position& position, editions::WorkingRecord& working) {
  RandomFile data = open(RandomFile::Lock::Shared);
  const std::string record = data.readRecord(position.recordNumber);
  data.close();
  take(record, position, working);
}

void DataFile::take(const std::string& record, Position& position,
                    editions::WorkingRecord& working) const {
  for (int k = 1; k <= 100; ++k)
    working[k] = layout_.width(k) > 0 ? fieldOf(layout_, record, k) : std::string();
  position.recordImage = record;
}

Outcome DataFile::write(Position& position, const editions::WorkingRecord& working) {
  const editions::RecordLayout& layout = layout_;
  SidePaths paths;
  RandomFile data = open(RandomFile::Lock::Exclusive, &paths);
  const long long length = data.length();
  const int count = data.recordCount();
  // How many bytes of record n the file holds.
  auto present = [&](int n) {
    return static_cast<size_t>(
        std::clamp(length - static_cast<long long>(n - 1) * layout.recordLength, 0LL,
                   0LL + layout.recordLength));
  };
  if (position.recordImage.empty()) {
    // A new character: the next free record as the file is now, whatever another copy of the
    // program appended or removed since this one counted.
    position.recordNumber = count + 1;
  } else {
    // A stored one keeps its record only while that record still holds what this program
    // last read or wrote there. What it left of an interrupted append still counts as its own.
    const size_t held = present(position.recordNumber);
    const bool own = held > 0 ? data.readRecord(position.recordNumber)
                                        .compare(0, held, position.recordImage, 0, held) == 0
                              : position.recordNumber == count + 1;
    if (!own) {
      follow(data, position);
      data.close();
      return Outcome::Changed;
    }
  }
  if (position.recordNumber > kHighestRecord) return Outcome::Full;
  std::string record = data.readRecord(position.recordNumber);
  const size_t stored = present(position.recordNumber);
  std::fill(record.begin() + stored, record.end(), ' ');
  for (int k = 1; k <= 100; ++k)
    if (layout.width(k) > 0) putField(layout, record, k, working[k]);
  if (stored == 0) position.recordImage = record;
  bool confirmed = true;
  try {
    const long long offset = 1LL * (position.recordNumber - 1) * layout.recordLength;
    Journal journal(files_, data, paths, layout.recordLength, offset, layout.recordLength);
    data.writeRecord(position.recordNumber, record);
    confirmed = journal.commit();
  } catch (...) {
    // The journal has undone the write given up (a full disk, a file size limit), so that no
    // part of a record is left at the end of the file.
    if (stored == 0 && files_.fs().size(data.descriptor()) <= length) position.recordImage.clear();
    throw;
  }
  data.close();
  position.recordImage = record;
  return confirmed ? Outcome::Done : Outcome::Unconfirmed;
}

Outcome DataFile::append(const std::vector<editions::WorkingRecord>& records, int& firstRecord) {
  const editions::RecordLayout& layout = layout_;
  SidePaths paths;
  RandomFile data = open(RandomFile::Lock::Exclusive, &paths);
  const int count = data.recordCount();
  firstRecord = count + 1;
  if (count + static_cast<long long>(records.size()) > kHighestRecord) return Outcome::Full;
  std::string bytes;
  bytes.reserve(records.size() * static_cast<size_t>(layout.recordLength));
  std::string record;
  for (const editions::WorkingRecord& working : records) {
    record.assign(static_cast<size_t>(layout.recordLength), ' ');
    for (int k = 1; k <= 100; ++k)
      if (layout.width(k) > 0) putField(layout, record, k, working[k]);
    bytes += record;
  }
  // Whatever part reached the file (a full disk, a file size limit, a failed flush) is taken
  // back by the journal, so that the file holds the characters it held before.
  const long long offset = 1LL * count * layout.recordLength;
  Journal journal(files_, data, paths, layout.recordLength, offset,
                  static_cast<long long>(bytes.size()));
  data.writeAt(offset, bytes);
  const bool confirmed = journal.commit();
  data.close();
  return confirmed ? Outcome::Done : Outcome::Unconfirmed;
}

void DataFile::follow(RandomFile& data, Position& position) {
  const int length = layout_.recordLength;
  const int count = data.recordCount();
  int found = 0;
  forEachChunk(data, 1LL * count * length, [&](long long offset, const std::string& bytes) {
    forEachRecord(offset, bytes, length, [&](int number, const std::string& r) {
      if (!found && r == position.recordImage) found = number;
    });
  });
  if (found) {
    position.recordNumber = found;
  } else {
    position.recordNumber = count + 1;
    position.recordImage.clear();
  }
}

Outcome DataFile::remove(Position& position) {
  if (position.recordImage.empty()) return Outcome::Nothing;
  return removeIf(position, recordHash(position.recordImage), true, nullptr);
}

Outcome DataFile::remove(Position& position, std::uint64_t expected) {
  return removeIf(position, expected, false, nullptr);
}

Outcome DataFile::remove(Position& position, std::uint64_t expected, StoredList& after) {
  return removeIf(position, expected, false, &after);
}

bool DataFile::holds(RandomFile& data, const Position& position, std::uint64_t expected,
                     std::string& record) {
  if (position.recordNumber < 1 || position.recordNumber > data.recordCount()) return false;
  record = data.readRecord(position.recordNumber);
  return recordHash(record) == expected;
}

Outcome DataFile::removeIf(Position& position, std::uint64_t expected, bool followChange,
                           StoredList* after) {
  RandomFile data = open(RandomFile::Lock::Exclusive);
  std::string record;
  if (!holds(data, position, expected, record)) {
    if (followChange) follow(data, position);
    data.close();
    return Outcome::Changed;
  }
  return compact(data, position, after);
}

bool DataFile::readIf(Position& position, editions::WorkingRecord& working,
                      std::uint64_t expected) {
  RandomFile data = open(RandomFile::Lock::Shared);
  std::string record;
  const bool same = holds(data, position, expected, record);
  data.close();
  if (same) take(record, position, working);
  return same;
}

Outcome DataFile::compact(RandomFile& data, Position& position, StoredList* after) {
  int kept = 0;
  const Outcome outcome = compactRecords(data, {position.recordNumber}, kept, after);
  position.recordCount = kept;
  position.recordImage.clear();  // the character is no longer stored
  return outcome;
}

Outcome DataFile::removeRecords(const std::vector<std::pair<int, std::uint64_t>>& expected,
                                int& recordCount) {
  RandomFile data = open(RandomFile::Lock::Exclusive);
  std::vector<int> numbers;
  std::string record;
  for (const auto& [number, hash] : expected) {
    Position p;
    p.recordNumber = number;
    if (!holds(data, p, hash, record)) {
      data.close();
      return Outcome::Changed;
    }
    numbers.push_back(number);
  }
  std::sort(numbers.begin(), numbers.end());
  int kept = 0;
  const Outcome outcome = compactRecords(data, numbers, kept);
  recordCount = kept;
  return outcome;
}

Outcome DataFile::compactRecords(RandomFile& data, const std::vector<int>& numbers, int& kept,
                                 StoredList* after) {
  platform::Files& files = files_;
  const int length = layout_.recordLength;
  const int oldCount = data.recordCount();
  // The compacted copy goes beside the file the data name designates (a link a user made to
  // keep the data elsewhere stays a link), under a name nothing else can hold.
  const SidePaths paths = sides();
  const std::string& tempName = paths.temp;

  kept = 0;
  // After a failed flush the written data may never reach the disk: a retry builds the whole
  // copy again. A copy given up goes at once.
  struct TempGoes {
    platform::FileSystem& fs;
    const std::string& name;
    bool done = false;
    ~TempGoes() {
      if (!done) fs.unlink(name);
    }
  } tempGoes{files.fs(), tempName};
  files.trap().run([&] {
    RandomFile temp(files, tempName, length, RandomFile::Lock::None, RandomFile::Access::Fresh);
    kept = 0;
    if (after) startList(*after, std::min(oldCount, kHighestRecord));
    // Each chunk is read into one buffer and compacted there; every run of records it keeps
    // goes to the copy in one write, straight from the buffer.
    std::string bytes;
    const long long total = 1LL * oldCount * length;
    const long long chunk = 1LL * kChunkRecords * length;
    for (long long offset = 0; offset < total; offset += chunk) {
      readBlock(files, data, offset, static_cast<size_t>(std::min(chunk, total - offset)), bytes);
      size_t runStart = 0, runEnd = 0;
      auto writeRun = [&] {
        if (runEnd == runStart) return;
        temp.writeAt(1LL * kept * length,
                     std::string_view(bytes.data() + runStart, runEnd - runStart));
        kept += static_cast<int>((runEnd - runStart) / static_cast<size_t>(length));
      };
      int inRun = 0;
      for (size_t at = 0; at + length <= bytes.size(); at += length) {
        const long long number = offset / length + 1 + static_cast<long long>(at) / length;
        char* record = bytes.data() + at;
        if (std::binary_search(numbers.begin(), numbers.end(), number))
          blankForDeletion(layout_, edition_.blankWholeRecord, record);
        const bool listed = after && kept + inRun < kHighestRecord;
        std::uint64_t hash = 0;
        if (!compactBytes(record, static_cast<size_t>(length), listed ? &hash : nullptr)) continue;
        if (at != runEnd) {
          writeRun();
          runStart = at;
          inRun = 0;
        }
        runEnd = at + length;
        if (listed) addToList(*after, record, hash);
        ++inRun;
      }
      writeRun();
    }
    const int e = temp.syncResult();
    temp.close();
    return e;
  });
  tempGoes.done = true;
  const Outcome outcome = replaceKeepingBackup(paths);
  data.close();
  return outcome;
}

Outcome DataFile::replaceKeepingBackup(const SidePaths& p) {
  platform::Files& files = files_;
  platform::FileSystem& fs = files.fs();
  const std::string& target = p.target;
  // Whatever anyone left at the second name goes first (a link is removed, never followed).
  trapped(files, [&] {
    const int r = fs.unlink(p.backupNew);
    return r == -ENOENT ? 0 : r;
  });
  // The data file as it is gets a second name, which becomes the backup only once the new file
  // has the data name: at every moment the backup is a complete earlier data file of its own.
  bool linked = true;
  trapped(files, [&] {
    int r = fs.link(target, p.backupNew);
    if (r == -EXDEV || r == -EPERM || r == -ENOTSUP) {
      // No second name here: a flushed copy becomes the backup before the data file changes.
      linked = false;
      fs.unlink(p.backupPart);
      r = files.copyFile(target, p.backupPart);
      if (r == 0) r = fs.rename(p.backupPart, p.backup);
    }
    return r;
  });
  if (!linked) syncFolderOf(files, p.backup);
  // The new file is locked before it takes the data name and stays locked until the backup has
  // its name: the lock on the old file no longer guards the data name once the rename is done,
  // and another program opening the new file meanwhile would run recovery over this deletion's
  // second name and take it from under the last step.
  RandomFile newData(files, p.temp, layout_.recordLength, RandomFile::Lock::Exclusive,
                     RandomFile::Access::ReadOnly);
  try {
    trapped(files, [&] { return fs.rename(p.temp, target); });
  } catch (...) {
    // Given up: the data file stays as it was and its second name goes again.
    if (linked) fs.unlink(p.backupNew);
    fs.unlink(p.temp);
    throw;
  }
  // The new file has the data name: the deletion stands. What fails from here on is reported,
  // not undone; a second name left behind becomes the backup at the next open.
  bool confirmed = syncedFolderOf(files, target);
  if (linked) {
    confirmed = fs.rename(p.backupNew, p.backup) == 0 && confirmed;
    confirmed = syncedFolderOf(files, p.backup) && confirmed;
  }
  return confirmed ? Outcome::Done : Outcome::Unconfirmed;
}

void DataFile::startList(StoredList& list, int expected) const {
  list.restart(static_cast<size_t>(layout_.width(kRoleField) + 5 + layout_.width(kNameField)),
               expected);
}

void DataFile::addToList(StoredList& list, const char* record, std::uint64_t hash) const {
  const editions::FieldPosition& role = layout_.fields[kRoleField];
  const editions::FieldPosition& name = layout_.fields[kNameField];
  const size_t at = list.keys.size();
  list.keys.resize(at + list.keyWidth);
  char* key = list.keys.data() + at;
  std::memcpy(key, record + role.offset, static_cast<size_t>(role.width));
  std::memset(key + role.width, ' ', 5);
  std::memcpy(key + role.width + 5, record + name.offset, static_cast<size_t>(name.width));
  list.hashes.push_back(hash);
  ++list.count;
}

bool DataFile::loadList(StoredList& list, int count, const std::function<void(int)>& loaded) {
  count = std::max(count, 0);
  RandomFile data = open(RandomFile::Lock::Shared);
  const platform::FileStatus st = data.status();
  if (list.count == count && unchangedSince(list.stamp, st)) {
    data.close();
    return false;
  }
  // Taken before the file is read: a change after it shows in the file's times when they are
  // older than the settling time by then.
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const int length = layout_.recordLength;
  startList(list, count);
  std::string bytes;
  const long long total = 1LL * count * length;
  const long long chunk = 1LL * kChunkRecords * length;
  for (long long offset = 0; offset < total; offset += chunk) {
    readBlock(files_, data, offset, static_cast<size_t>(std::min(chunk, total - offset)), bytes);
    for (size_t at = 0; at + length <= bytes.size(); at += length) {
      const char* record = bytes.data() + at;
      addToList(list, record,
                recordHash(std::string_view(record, static_cast<size_t>(layout_.recordLength))));
      loaded(list.count);
    }
  }
  data.close();
  list.stamp = stampOf(st, now.tv_sec * 1000000000LL + now.tv_nsec);
  return true;
}

std::vector<StoredEntry> DataFile::storedEntries(int count,
                                                 const std::function<void(int)>& loaded) {
  StoredList list;
  loadList(list, count, loaded);
  std::vector<StoredEntry> entries;
  entries.reserve(static_cast<size_t>(list.count));
  for (int i = 0; i < list.count; ++i)
    entries.push_back({i + 1, std::string(list.key(i)), list.hashes[static_cast<size_t>(i)]});
  return entries;
}

// Bulk scan, batched read and batched append.

void DataFile::fieldViews(std::string_view bytes, std::array<std::string_view, 101>& views) const {
  views[0] = {};
  for (int k = 1; k <= 100; ++k)
    views[static_cast<size_t>(k)] =
        layout_.width(k) > 0 ? bytes.substr(static_cast<size_t>(layout_.fields[k].offset),
                                            static_cast<size_t>(layout_.width(k)))
                             : std::string_view();
}

void DataFile::fieldsOf(std::string_view bytes, editions::WorkingRecord& working) const {
  std::array<std::string_view, 101> views;
  fieldViews(bytes, views);
  for (int k = 1; k <= 100; ++k) working[k].assign(views[static_cast<size_t>(k)]);
}

std::string DataFile::listKeyOf(std::string_view bytes) const {
  std::array<std::string_view, 101> views;
  fieldViews(bytes, views);
  return listKey(views[kRoleField], views[kNameField]);
}

long long DataFile::length() {
  RandomFile data = open(RandomFile::Lock::Shared);
  const long long bytes = data.length();
  data.close();
  return bytes;
}

DataFile::Scan DataFile::scanRecords(const std::function<void(int, std::string_view)>& each,
                                     const std::function<void(const Scan&)>& found) {
  const size_t length = static_cast<size_t>(layout_.recordLength);
  RandomFile data = open(RandomFile::Lock::Shared);
  Scan scan;
  scan.bytes = data.length();
  scan.whole = scan.bytes % layout_.recordLength == 0;
  const platform::FileStatus status = data.status();
  scan.device = status.device;
  scan.inode = status.inode;
  if (scan.whole) {
    scan.held = static_cast<int>(scan.bytes / layout_.recordLength);
    // Records past the highest one the programs write are never read, so a huge or sparse file
    // costs no more than a full one.
    scan.records = std::min(scan.held, kHighestRecord);
  }
  if (found) found(scan);
  std::string block;
  for (int first = 0; first < scan.records; first += kBlockRecords) {
    const int inBlock = std::min(kBlockRecords, scan.records - first);
    readBlock(files_, data, 1LL * first * layout_.recordLength,
              static_cast<size_t>(inBlock) * length, block);
    for (int i = 0; i < inBlock; ++i)
      each(first + i + 1, std::string_view(block).substr(static_cast<size_t>(i) * length, length));
  }
  data.close();
  return scan;
}

bool DataFile::readRecords(const std::vector<int>& numbers, const Scan& scan,
                           const std::function<void(int, std::string_view)>& each) {
  const int length = layout_.recordLength;
  const size_t size = static_cast<size_t>(length);
  std::string block, run;
  for (size_t from = 0; from < numbers.size(); from += kBlockRecords) {
    const size_t to = std::min(numbers.size(), from + kBlockRecords);
    block.clear();
    {
      RandomFile data = open(RandomFile::Lock::Shared);
      const platform::FileStatus status = data.status();
      if (status.device != scan.device || status.inode != scan.inode ||
          data.length() / length < scan.records) {
        data.close();
        return false;
      }
      // Records in a row are read in one call, straight into the block when they are all.
      for (size_t i = from; i < to;) {
        size_t j = i + 1;
        while (j < to && numbers[j] == numbers[j - 1] + 1) ++j;
        const long long offset = 1LL * (numbers[i] - 1) * length;
        if (i == from && j == to) {
          data.readAt(offset, (j - i) * size, block);
        } else {
          data.readAt(offset, (j - i) * size, run);
          block += run;
        }
        i = j;
      }
      data.close();
    }
    for (size_t i = from; i < to; ++i)
      each(numbers[i], std::string_view(block).substr((i - from) * size, size));
  }
  return true;
}

Outcome DataFile::writeIf(Position& position, const editions::WorkingRecord& working,
                          std::uint64_t expected) {
  SidePaths paths;
  RandomFile data = open(RandomFile::Lock::Exclusive, &paths);
  std::string record;
  if (!holds(data, position, expected, record)) {
    data.close();
    return Outcome::Changed;
  }
  for (int k = 1; k <= 100; ++k)
    if (layout_.width(k) > 0) putField(layout_, record, k, working[k]);
  const long long offset = 1LL * (position.recordNumber - 1) * layout_.recordLength;
  Journal journal(files_, data, paths, layout_.recordLength, offset, layout_.recordLength);
  data.writeRecord(position.recordNumber, record);
  const bool confirmed = journal.commit();
  data.close();
  position.recordImage = record;
  return confirmed ? Outcome::Done : Outcome::Unconfirmed;
}

bool DataFile::exists() {
  std::string host;
  platform::FileStatus st;
  return files_.resolve(dataName(), host) == 0 && files_.fs().status(host, st, true) == 0;
}

void DataFile::removeIfMadeEmpty(bool existed) {
  std::string host;
  platform::FileStatus st;
  if (!existed && files_.resolve(dataName(), host) == 0 &&
      files_.fs().status(host, st, false) == 0 && st.type == platform::FileStatus::Type::Regular &&
      st.size == 0)
    files_.fs().unlink(host);
}

Outcome DataFile::writeAllIf(const std::vector<RecordWrite>& writes, size_t& changed) {
  const long long length = layout_.recordLength;
  SidePaths paths;
  RandomFile data = open(RandomFile::Lock::Exclusive, &paths);
  std::vector<std::string> records(writes.size());
  long long from = 0, to = 0;
  for (size_t i = 0; i < writes.size(); ++i) {
    const RecordWrite& w = writes[i];
    if (!holds(data, *w.position, w.expected, records[i])) {
      data.close();
      changed = i;
      return Outcome::Changed;
    }
    for (int k = 1; k <= 100; ++k)
      if (layout_.width(k) > 0) putField(layout_, records[i], k, (*w.record)[k]);
    const long long offset = (w.position->recordNumber - 1) * length;
    from = i == 0 ? offset : std::min(from, offset);
    to = std::max(to, offset + length);
  }
  if (writes.empty()) return Outcome::Done;
  // One journal over every record from the first to the last written: a stop anywhere undoes
  // them all.
  Journal journal(files_, data, paths, layout_.recordLength, from, to - from);
  for (size_t i = 0; i < writes.size(); ++i)
    data.writeRecord(writes[i].position->recordNumber, records[i]);
  const bool confirmed = journal.commit();
  data.close();
  for (size_t i = 0; i < writes.size(); ++i) writes[i].position->recordImage = records[i];
  return confirmed ? Outcome::Done : Outcome::Unconfirmed;
}

template <class Op>
auto DataFile::removingMadeFile(Op&& op) {
  const bool existed = exists();
  try {
    return op();
  } catch (...) {
    // Opening made the file; what the operation wrote is undone, and the file it made goes too.
    removeIfMadeEmpty(existed);
    throw;
  }
}

Outcome DataFile::appendNew(const std::vector<editions::WorkingRecord>& records, int& firstRecord) {
  return removingMadeFile([&] { return append(records, firstRecord); });
}

Outcome DataFile::appendRecords(long long count, const RecordSource& next, int& firstRecord) {
  return removingMadeFile([&] {
    const int length = layout_.recordLength;
    SidePaths paths;
    RandomFile data = open(RandomFile::Lock::Exclusive, &paths);
    const int held = data.recordCount();
    firstRecord = held + 1;
    if (held + count > kHighestRecord) {
      data.close();
      return Outcome::Full;
    }
    // A fault or a signal meanwhile cuts the file back to what it held.
    const long long offset = 1LL * held * length;
    Journal journal(files_, data, paths, length, offset, count * length);
    std::string bytes;
    for (long long done = 0; done < count;) {
      const int n = static_cast<int>(std::min<long long>(kBlockRecords, count - done));
      bytes.clear();
      next(bytes, n);
      data.writeAt(offset + done * length, bytes);
      done += n;
    }
    const bool confirmed = journal.commit();
    data.close();
    return confirmed ? Outcome::Done : Outcome::Unconfirmed;
  });
}

}  // namespace storage

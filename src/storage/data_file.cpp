// Record transfer, counting and compaction of the data file.
#include "storage/data_file.h"

#include <algorithm>

namespace storage {
namespace {

using platform::RandomFile;

// Records moved per read or write while the whole file is scanned.
constexpr int kChunkRecords = 256;

constexpr int kNameField = 2;
constexpr int kRoleField = 3;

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
void blankForDeletion(const editions::RecordLayout& layout, bool wholeRecord, std::string& record) {
  if (wholeRecord) {
    record.assign(record.size(), ' ');
    return;
  }
  for (int k = 1; k <= 100; ++k)
    if (layout.width(k) > 0) putField(layout, record, k, "");
}

// Bytes below 33 become blanks; every other byte, accented letters and line characters
// included, is kept. Returns whether anything but blanks is left.
bool compactBytes(std::string& record) {
  bool content = false;
  for (char& c : record) {
    if (static_cast<unsigned char>(c) < 33)
      c = ' ';
    else
      content = true;
  }
  return content;
}

// Calls each(offset, bytes) for consecutive chunks of the first `total` bytes of the file;
// bytes past its end read as zero bytes.
void forEachChunk(RandomFile& file, long long total,
                  const std::function<void(long long, const std::string&)>& each) {
  const long long chunk = 1LL * kChunkRecords * file.recordLength();
  for (long long offset = 0; offset < total; offset += chunk)
    each(offset, file.readAt(offset, static_cast<size_t>(std::min(chunk, total - offset))));
}

// Calls each(number, record) for the whole records of a chunk read at offset.
void forEachRecord(long long offset, const std::string& bytes, int length,
                   const std::function<void(int, std::string)>& each) {
  for (size_t at = 0; at + length <= bytes.size(); at += length)
    each(static_cast<int>((offset + static_cast<long long>(at)) / length) + 1,
         bytes.substr(at, length));
}

}  // namespace

FieldWidths fieldWidths(const editions::RecordLayout& layout) {
  FieldWidths w{};
  for (int k = 1; k <= 100; ++k) w[k] = layout.width(k);
  return w;
}

DataFile::DataFile(platform::Files& files, const editions::RecordLayout& layout,
                   const StorageEdition& edition, std::string dataPath)
    : files_(files), layout_(layout), edition_(edition), dataPath_(std::move(dataPath)) {}

RandomFile DataFile::open(RandomFile::Lock lock) {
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
  for (int k = 1; k <= 100; ++k)
    working[k] = layout_.width(k) > 0 ? fieldOf(layout_, record, k) : std::string();
  position.recordImage = record;
}

bool DataFile::write(Position& position, const editions::WorkingRecord& working) {
  const editions::RecordLayout& layout = layout_;
  RandomFile data = open(RandomFile::Lock::Exclusive);
  const long long length = data.length();
  // How many bytes of record n the file holds.
  auto present = [&](int n) {
    return static_cast<size_t>(
        std::clamp(length - static_cast<long long>(n - 1) * layout.recordLength, 0LL,
                   0LL + layout.recordLength));
  };
  std::string record = data.readRecord(position.recordNumber);
  // Another copy of the program took the record meanwhile (it appended a character there, or
  // a deletion renumbered the records): this character goes to the end instead of over it.
  // What this program itself left of an interrupted append still counts as its own.
  const size_t held = present(position.recordNumber);
  if (held > 0 && record.compare(0, held, position.recordImage, 0, held) != 0) {
    position.recordNumber = data.recordCount() + 1;
    record = data.readRecord(position.recordNumber);
  }
  if (position.recordNumber > kHighestRecord) return false;
  const size_t stored = present(position.recordNumber);
  std::fill(record.begin() + stored, record.end(), ' ');
  for (int k = 1; k <= 100; ++k)
    if (layout.width(k) > 0) putField(layout, record, k, working[k]);
  if (stored == 0) position.recordImage = record;
  data.writeRecord(position.recordNumber, record);
  data.close();
  position.recordImage = record;
  return true;
}

void DataFile::remove(Position& position) {
  platform::Files& files = files_;
  const int length = layout_.recordLength;
  const std::string dataName = this->dataName();
  const std::string tempName = this->tempName();
  const std::string backupName = this->backupName();

  RandomFile data = open(RandomFile::Lock::Exclusive);
  const int oldCount = data.recordCount();
  const long long oldLength = data.length();
  // A temporary or backup file left by an earlier run must not bring anything back.
  if (files.PRESENT(tempName)) files.remove(tempName);
  if (files.PRESENT(backupName)) files.remove(backupName);
  RandomFile temp(files, tempName, length);
  RandomFile backup(files, backupName, length);

  // One pass: the backup gets the bytes as they are, the temporary file the compacted records.
  int kept = 0;
  std::string out;
  forEachChunk(data, std::max(oldLength, 1LL * oldCount * length),
               [&](long long offset, const std::string& bytes) {
                 const long long stored =
                     std::clamp(oldLength - offset, 0LL, static_cast<long long>(bytes.size()));
                 backup.writeAt(offset, std::string_view(bytes).substr(0, stored));
                 out.clear();
                 forEachRecord(offset, bytes, length, [&](int number, std::string record) {
                   if (number > oldCount) return;
                   if (number == position.recordNumber)
                     blankForDeletion(layout_, edition_.blankWholeRecord, record);
                   if (compactBytes(record)) out += record;
                 });
                 temp.writeAt(1LL * kept * length, out);
                 kept += static_cast<int>(out.size()) / length;
               });

  backup.sync();
  backup.close();
  temp.sync();
  temp.close();
  files.rename(tempName, dataName);
  files.syncDirectoryOf(dataName);
  data.close();
  position.recordCount = kept;
}

std::vector<StoredEntry> DataFile::storedEntries(int count,
                                                 const std::function<void(int)>& loaded) {
  const editions::RecordLayout& layout = layout_;
  RandomFile data = open(RandomFile::Lock::Shared);
  std::vector<StoredEntry> entries;
  entries.reserve(std::max(count, 0));
  forEachChunk(
      data, 1LL * std::max(count, 0) * layout.recordLength,
      [&](long long offset, const std::string& bytes) {
        forEachRecord(
            offset, bytes, layout.recordLength, [&](int number, const std::string& record) {
              entries.push_back({number, fieldOf(layout, record, kRoleField) + std::string(5, ' ') +
                                             fieldOf(layout, record, kNameField)});
              loaded(number);
            });
      });
  data.close();
  return entries;
}

}  // namespace storage

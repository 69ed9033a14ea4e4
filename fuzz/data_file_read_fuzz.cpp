// Fast fuzz target for the data file's readers alone: the input is the data file, counted,
// decoded record by record and listed by both editions on the in-memory file system. Every
// text read must be its field's bytes, the list must hold one entry per record with its role,
// name and fingerprint, and the file must stay as it was. storage_fuzz drives the dialogues
// and the writers over the same files.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "storage/data_file.h"

namespace {

struct Edition {
  const editions::RecordLayout& layout;
  const storage::StorageEdition& storage;
};
const Edition kEditions[] = {{editions::kLayout20, storage::kStorage20},
                             {editions::kLayout10, storage::kStorage10}};

// Record n (from 1) of the bytes, zero-filled past their end.
std::string recordOf(const std::string& bytes, int n, int length) {
  const size_t at = static_cast<size_t>(n - 1) * static_cast<size_t>(length);
  std::string r = at < bytes.size() ? bytes.substr(at, static_cast<size_t>(length)) : "";
  r.resize(static_cast<size_t>(length), '\0');
  return r;
}

std::string fieldOf(const editions::RecordLayout& layout, const std::string& record, int k) {
  return record.substr(static_cast<size_t>(layout.fields[k].offset),
                       static_cast<size_t>(layout.width(k)));
}

void readAll(const Edition& ed, const std::string& bytes) {
  const std::string name(ed.storage.dataFile);
  fuzzing::MemoryFileSystem fs;
  fs.put(name, bytes);
  testing_support::FixedClock clock;
  platform::Platform plat(fs, clock);
  testing_support::ScriptedTrap trap;
  plat.trap.install(&trap);
  storage::DataFile data(plat.files, ed.layout, ed.storage, "");
  const int length = ed.layout.recordLength;

  storage::Position position;
  editions::WorkingRecord working;
  data.blankWorkingRecord(position, working);
  const int count = position.recordCount;
  // A trailing part of a record counts when it is more than half a record.
  const size_t whole = bytes.size() / static_cast<size_t>(length),
               rest = bytes.size() % static_cast<size_t>(length);
  fuzzing::check(count == static_cast<int>(whole + (2 * rest > static_cast<size_t>(length))),
                 "a count that does not round the file's records");
  // The first and last records, and the one past the end that a new character would take.
  for (int n : {1, count, count + 1}) {
    if (n < 1 || (n == count && n == 1)) continue;
    position.recordNumber = n;
    data.read(position, working);
    const std::string record = recordOf(bytes, n, length);
    fuzzing::check(position.recordImage == record, "the image is not the record read");
    for (int k = 1; k <= 100; ++k)
      fuzzing::check(working[static_cast<size_t>(k)] ==
                         (ed.layout.width(k) > 0 ? fieldOf(ed.layout, record, k) : ""),
                     "a text read is not its field's bytes");
    // Past the last record nothing is held, not even zero bytes.
    fuzzing::check(data.readIf(position, working, storage::recordHash(record)) == (n <= count),
                   "a record does not match its own fingerprint");
  }
  int loaded = 0;
  const auto entries = data.storedEntries(count, [&](int n) { loaded = n; });
  fuzzing::check(static_cast<int>(entries.size()) == count, "the list misses records");
  for (int n = 1; n <= count; ++n) {
    const storage::StoredEntry& e = entries[static_cast<size_t>(n - 1)];
    const std::string record = recordOf(bytes, n, length);
    fuzzing::check(e.recordNumber == n, "a list entry out of order");
    fuzzing::check(e.key == fieldOf(ed.layout, record, 3) + "     " + fieldOf(ed.layout, record, 2),
                   "a list key that is not role and name");
    fuzzing::check(e.hash == storage::recordHash(record), "a list entry of another fingerprint");
  }
  fuzzing::check(loaded == (count > 0 ? count : 0), "progress did not reach the last record");
  fuzzing::check(trap.seen.empty(), "reading raised an error");
  fuzzing::check(plat.files.openCount() == 0 && fs.openCount() == 0, "a file stayed open");
  fuzzing::check(*fs.get(name) == bytes, "reading changed the data file");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes = fuzzing::asText(data, size);
  for (const Edition& ed : kEditions) readAll(ed, bytes);
  return 0;
}

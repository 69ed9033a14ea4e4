// Fuzz target for the data file of stored characters: the input is the data file, read by both
// editions. Counting, reading records and loading the retrieve list must leave the file as it
// was; the retrieve dialogue walks the list, retrieves, prints and deletes; a retrieved
// character is edited and saved on the sheet. A deletion must keep every other character
// (compacted, in order) and leave the old file as the backup; a save must change no other
// record.
#include <cstddef>
#include <cstdint>
#include <string>

#include "dialogues/dialogues.h"
#include "fuzz_support.h"
#include "sheet/sheet.h"
#include "shell/wiring.h"
#include "storage/data_file.h"

namespace {

using editions::RecordLayout;

// A printer form that prints every record field once, with each kind of format code.
void putForm(fuzzing::MemoryFileSystem& fs, const std::string& formName) {
  std::string text, list;
  static const char* const kFormats[] = {"  ", "N1", "N3", "X "};
  for (int k = 1; k <= 108; ++k) {
    text += std::to_string(k) + ": \xE7\r\n";
    std::string number = std::to_string(k);
    list += std::string(3 - number.size(), ' ') + number + (k % 5 == 0 ? " 2 4" : "    ") +
            kFormats[k % 4];
  }
  fs.put(formName + ".FRM", text);
  fs.put(formName + ".VAR", list);
}

// Record n (from 1) of the file bytes, zero-filled past the end.
std::string recordOf(const std::string& file, int n, int length) {
  const size_t at = static_cast<size_t>(n - 1) * static_cast<size_t>(length);
  std::string r = at < file.size() ? file.substr(at, static_cast<size_t>(length)) : "";
  r.resize(static_cast<size_t>(length), '\0');
  return r;
}

// A record as compaction keeps it: bytes below 33 as blanks.
std::string compacted(std::string r) {
  for (char& c : r)
    if (static_cast<unsigned char>(c) < 33) c = ' ';
  return r;
}

bool hasContent(const std::string& r) {
  return r.find_first_not_of(' ') != std::string::npos;
}

std::string fieldsBlanked(std::string r, const RecordLayout& layout) {
  for (int k = 1; k <= 100; ++k)
    if (layout.width(k) > 0)
      r.replace(static_cast<size_t>(layout.fields[k].offset),
                static_cast<size_t>(layout.fields[k].width),
                static_cast<size_t>(layout.fields[k].width), ' ');
  return r;
}

// After record `deleted` of `before` (holding `count` records) was deleted: the data file holds
// every other record that has content, compacted and in order (the deleted one at most with its
// fields blanked), and the backup holds the old file.
void checkDeletion(fuzzing::Harness& h, const std::string& before, int count, int deleted) {
  const RecordLayout& layout = h.app.edition.engine.layout;
  const int length = layout.recordLength;
  const std::string* after = h.fs.get(std::string(h.app.edition.engine.storage.dataFile));
  const std::string* backup = h.fs.get(std::string(h.app.edition.engine.storage.backupFile));
  fuzzing::check(after && backup, "the data file or its backup is missing after a deletion");
  fuzzing::check(*backup == before, "the backup differs from the data file before the deletion");
  fuzzing::check(after->size() % static_cast<size_t>(length) == 0,
                 "the compacted file ends in a partial record");
  const int kept = static_cast<int>(after->size() / static_cast<size_t>(length));
  fuzzing::check(h.wiring().storage().position().recordCount == kept,
                 "recordCount differs from the compacted file");
  int next = 1;
  for (int j = 1; j <= count; ++j) {
    const std::string old = compacted(recordOf(before, j, length));
    if (j == deleted) {
      if (next <= kept && recordOf(*after, next, length) == fieldsBlanked(old, layout)) ++next;
      continue;
    }
    if (!hasContent(old)) continue;
    fuzzing::check(next <= kept && recordOf(*after, next, length) == old,
                   "a deletion lost or changed another character");
    ++next;
  }
  fuzzing::check(next == kept + 1, "the compacted file holds a record that was not stored");
}

// After a save of record `saved` (or an append behind the old records) every other record of
// `before` is unchanged.
void checkSave(fuzzing::Harness& h, const std::string& before, int count) {
  const int length = h.app.edition.engine.layout.recordLength;
  const std::string& after = *h.fs.get(std::string(h.app.edition.engine.storage.dataFile));
  const int saved = h.wiring().storage().position().recordNumber;
  fuzzing::check(saved >= 1 && saved <= count + 1, "a save went past the end of the file");
  for (int j = 1; j <= count; ++j)
    if (j != saved)
      fuzzing::check(recordOf(after, j, length) == recordOf(before, j, length),
                     "a save changed another record");
}

void fuzzEdition(const shell::ProgramEdition& edition, const std::string& bytes) {
  const std::string dataName(edition.engine.storage.dataFile);
  const RecordLayout& layout = edition.engine.layout;
  auto fresh = [&] {
    auto h = std::make_unique<fuzzing::Harness>(edition);
    h->fs.put(dataName, bytes);
    putForm(h->fs, h->app.printFormName);
    h->app.settings.printerCodes[1] = "\x1b@     ";
    h->run([&] { h->wiring().storage().blankWorkingRecord(h->app.workingRecord); });
    return h;
  };
  auto unchanged = [&](fuzzing::Harness& h, const char* what) {
    h.checkNothingOpen();
    fuzzing::check(*h.fs.get(dataName) == bytes, what);
  };

  auto h = fresh();
  dialogues::Dialogues* storage = &h->wiring().storage();
  const int count = storage->position().recordCount;
  fuzzing::check(count >= 0 && storage->position().recordNumber == count + 1,
                 "a count that is no count");
  for (int n : {1, count}) {
    if (n < 1) continue;
    storage->position().recordNumber = n;
    h->run([&] { storage->data().read(storage->position(), h->app.workingRecord); });
    for (int k = 1; k <= 100; ++k)
      fuzzing::check(
          static_cast<int>(h->app.workingRecord[static_cast<size_t>(k)].size()) == layout.width(k),
          "a text read is not as wide as its field");
  }
  h->run([&] {
    const auto entries = storage->data().storedEntries(count, [](int) {});
    fuzzing::check(static_cast<int>(entries.size()) == count, "the list misses records");
    for (const auto& e : entries) fuzzing::check(e.key.size() == 42, "a list key of odd length");
  });
  unchanged(*h, "reading the data file changed it");
  if (count == 0) return;

  // Retrieve the last entry of the list, print it from the list, then edit and save it.
  h->keys("<End><F4>y<End><Enter>");
  bool retrieved = false;
  h->run([&] { retrieved = storage->retrieve(h->app.workingRecord); });
  unchanged(*h, "retrieving or printing changed the data file");
  fuzzing::check(retrieved, "the character picked was not retrieved");
  h->keys("Fuzz<F2>y<Esc>");
  h->run([&] { h->wiring().steps().runSheet(h->app); });
  h->checkNothingOpen();
  checkSave(*h, bytes, count);

  // Delete the second entry of the list, then leave the rebuilt list.
  h = fresh();
  storage = &h->wiring().storage();
  h->keys("<Down><F3>y<Esc><Esc>");
  h->run([&] { storage->retrieve(h->app.workingRecord); });
  h->checkNothingOpen();
  if (h->trap.seen.empty() && h->fs.get(std::string(edition.engine.storage.backupFile)))
    checkDeletion(*h, bytes, count, storage->position().recordNumber);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::forBothEditions(fuzzEdition, fuzzing::asText(data, size));
  return 0;
}

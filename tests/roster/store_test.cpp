// The roster's store over more records than one block of the storage library's bulk scan, read
// and append: the chosen records come back in the order asked for, a file a deletion replaced
// or that lost records since the scan is refused, and an append in blocks stores all of its
// records or none.
#include "roster/store.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "roster/editions.h"
#include "storage/data_file.h"
#include "support/test_support.h"

namespace {

using roster::Error;
using roster::Store;

const roster::Edition& edition = engine::kEdition20;
const size_t kLength = static_cast<size_t>(edition.layout.recordLength);

// Record n of the test files: its number as its name, the rest blank.
std::string recordBytes(int n) {
  std::string bytes(kLength, ' ');
  const std::string name = "Name " + std::to_string(n);
  bytes.replace(static_cast<size_t>(edition.layout.fields[2].offset), name.size(), name);
  return bytes;
}

// An append of records first..last from their bytes, in the store's batches.
int appendRange(Store& store, int first, int last) {
  int next = first;
  return store.append(last - first + 1, [&](std::string& bytes, int count) {
    for (int i = 0; i < count; ++i) bytes += recordBytes(next++);
  });
}

std::string fileBytes(int first, int last) {
  std::string all;
  for (int n = first; n <= last; ++n) all += recordBytes(n);
  return all;
}

TEST(Store, AppendsInBatchesAllOrNothing) {
  testing_support::TempDir dir;
  const std::string path = dir.file("Kornpc02.dat");
  Store store(path, edition);
  EXPECT_EQ(appendRange(store, 1, 5), 1);
  EXPECT_EQ(appendRange(store, 6, 1300), 6);
  EXPECT_EQ(testing_support::readFile(path), fileBytes(1, 1300));

  // A fault after the first batch has been written takes it back.
  int given = 0;
  EXPECT_THROW(store.append(1000,
                            [&](std::string& bytes, int count) {
                              if (given > 0) throw Error("source failed");
                              for (int i = 0; i < count; ++i) bytes += recordBytes(0);
                              given += count;
                            }),
               Error);
  EXPECT_EQ(given, Store::kBatch);
  EXPECT_EQ(testing_support::readFile(path), fileBytes(1, 1300));

  // Past the highest record: refused before anything is asked for.
  try {
    store.append(storage::kHighestRecord, [&](std::string&, int) { ADD_FAILURE() << "asked"; });
    ADD_FAILURE() << "accepted";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), path +
                                         " holds 1300 characters; 9998 more would pass its "
                                         "limit of 9998");
  }
  EXPECT_EQ(testing_support::readFile(path), fileBytes(1, 1300));
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename(), "Kornpc02.dat") << "a side file is left";
}

TEST(Store, ReadsTheChosenRecordsOnlyFromTheFileItScanned) {
  testing_support::TempDir dir;
  const std::string path = dir.file("Kornpc02.dat");
  Store store(path, edition);
  appendRange(store, 1, 1100);
  int scanned = 0;
  EXPECT_EQ(store.scanRecords([&](int n, std::string_view bytes) {
    EXPECT_EQ(bytes, recordBytes(n));
    ++scanned;
  }),
            1100);
  EXPECT_EQ(scanned, 1100);

  // In the order given, in and out of runs, across batches.
  std::vector<int> numbers = {1099, 1100, 1, 2, 3, 600, 513, 512};
  for (int n = 700; n < 1300; ++n) numbers.push_back(n % 1100 + 1);
  std::vector<int> read;
  store.readRecords(numbers, [&](int n, std::string_view bytes) {
    EXPECT_EQ(bytes, recordBytes(n));
    read.push_back(n);
  });
  EXPECT_EQ(read, numbers);

  // A deletion puts a new file in place of the one scanned; a cut file has lost records.
  const struct {
    const char* what;
    void (*change)(const std::string& path);
  } changes[] = {
      {"replaced",
       [](const std::string& path) {
         std::filesystem::copy_file(path, path + ".new");
         std::filesystem::rename(path + ".new", path);
       }},
      {"cut", [](const std::string& path) { std::filesystem::resize_file(path, 10 * kLength); }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    store.scanRecords([](int, std::string_view) {});
    c.change(path);
    try {
      store.readRecords({1}, [](int, std::string_view) { ADD_FAILURE() << "read"; });
      ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), path + " changed while it was read; try again");
    }
  }
}

}  // namespace

TEST(Store, AFaultInWordsTellsAMissingFileFromAMissingFolder) {
  const struct {
    int number, failure;
    const char* words;
  } cases[] = {
      {platform::err::PathNotFound, ENOENT, "its folder does not exist"},
      {platform::err::FileNotFound, ENOENT,
       "a file it needs went missing while it was used (another program may have moved it); "
       "try again"},
      {platform::err::PathNotFound, ENOTDIR, "its folder does not exist"},
      {platform::err::DiskFull, ENOSPC, "the disk is full"},
  };
  for (const auto& c : cases) EXPECT_EQ(roster::inWords(c.number, c.failure), c.words);
}

// Requests on several threads at once, as a server makes them: two batches and an edit run
// side by side give what each gives alone, and a fault of one (a data file in a folder that
// does not exist) reaches that request's caller and no other.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <latch>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <thread>

#include "roster/changes.h"
#include "roster/reading.h"
#include "roster_fixture.h"

namespace {

// What one request gave: its output, or the message of its fault.
struct Ran {
  std::string output;
  std::optional<std::string> fault;
};

std::string batchJson(std::uint64_t seed, long long count, const std::string& saveTo = "") {
  roster::GenerateRequest request;
  request.count = count;
  request.out.format = "json";
  if (!saveTo.empty()) request.save = saveTo;
  std::ostringstream out;
  roster::Generation(request).run(seed, out, {});
  return out.str();
}

// Runs the requests on a thread each, started together.
std::vector<Ran> together(const std::vector<std::function<std::string()>>& requests) {
  std::vector<Ran> ran(requests.size());
  std::latch start(static_cast<std::ptrdiff_t>(requests.size()));
  std::vector<std::thread> threads;
  for (size_t i = 0; i < requests.size(); ++i)
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      try {
        ran[i].output = requests[i]();
      } catch (const roster::Error& e) {
        ran[i].fault = e.what();
      }
    });
  for (std::thread& t : threads) t.join();
  return ran;
}

std::string editAge(const std::string& path, int record, const std::string& age) {
  roster::Roster roster({"", path});
  roster::StoredCharacter held = roster.choose({{std::to_string(record)}, "", "", ""}).front();
  const auto pins = roster::parsePins({"age=" + age}, roster.edition().format);
  const roster::Roster::Edited edited = roster.edit(held, pins, {}, false);
  if (edited.written.outcome != roster::Outcome::Done) throw roster::Error(edited.written.message);
  return roster::changeWords(edited.change.changes);
}

TEST(Threads, TwoBatchesAndAnEditAtOnceGiveWhatEachGivesAlone) {
  testing_support::TempDir dir;
  const std::string gang = dir.file("Kornpc02.dat"), saved = dir.file("saved.dat");
  roster_test::saveBatch(gang, 5, 3);
  const std::string first = batchJson(11, 300), second = batchJson(12, 200);

  const std::vector<Ran> ran = together({
      [] { return batchJson(11, 300); },
      [&] { return batchJson(12, 200, saved); },
      [&] { return editAge(gang, 2, "33"); },
      [&] { return batchJson(13, 5, dir.file("missing/Kornpc02.dat")); },
  });
  for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(ran[i].fault) << i << ": " << *ran[i].fault;
  EXPECT_EQ(ran[0].output, first);
  EXPECT_EQ(ran[1].output, second);
  EXPECT_NE(ran[2].output.find("-> 33"), std::string::npos) << ran[2].output;
  ASSERT_TRUE(ran[3].fault) << "the fault of one request";
  EXPECT_EQ(*ran[3].fault, dir.file("missing/Kornpc02.dat") + ": its folder does not exist");

  EXPECT_EQ(roster_test::recordsOf(saved).size(), 200u);
  roster::Roster check({"", gang});
  EXPECT_EQ(check.choose({{"2"}, "", "", ""}).front().character.age, 33);
}

}  // namespace

TEST(Threads, AnExportReadsOneStateOfTheFileWhileAnotherRequestKeepsChangingIt) {
  // Deletions move the records and replace the file while exports run: each export is whole
  // JSON of one state (as many entries as some state of the file held), never a failure
  // halfway with part of it written.
  testing_support::TempDir dir;
  const std::string path = dir.file("Kornpc02.dat");
  roster_test::saveBatch(path, 1, 400);
  std::atomic<bool> done{false};
  std::thread changer([&] {
    for (int i = 0; i < 40; ++i) {
      roster_test::saveBatch(path, 100 + static_cast<std::uint64_t>(i), 10);
      roster::Roster roster({"", path});
      std::vector<roster::StoredCharacter> held = roster.choose({{"1-10"}, "", "", ""});
      int left = 0;
      EXPECT_EQ(roster.remove(held, left).outcome, roster::Outcome::Done);
    }
    done = true;
  });
  int exports = 0;
  while (!done || exports == 0) {
    std::ostringstream out;
    roster::OutputRequest o;
    o.format = "json";
    EXPECT_NO_THROW(roster::exportStored({"", path}, {}, o, out, {}));
    const nlohmann::json parsed = nlohmann::json::parse(out.str(), nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << out.str().substr(0, 200);
    EXPECT_TRUE(parsed.size() == 400 || parsed.size() == 410) << parsed.size();
    ++exports;
  }
  changer.join();
  EXPECT_GT(exports, 1);
}

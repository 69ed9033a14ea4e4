// A bounded load run of korvaweb on loopback: 50 clients send 20,000 requests (nine sheet reads
// to one save) while korvanpc edits the same file; then the counts of failed requests, the
// records and the file's validity, and the 99th percentiles beside a read and a save alone.
//   korvaweb_load KORVAWEB KORVANPC [CLIENTS] [REQUESTS]
// A save that meets a change another client or korvanpc made first ("changed") has done what
// it should: nothing written. Any other answer but "done" is a failed request.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/raw_http.h"

// posix_spawn takes the environment as an argument; with environ the server gets the one this
// process has.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// Serves as the number of characters generated, the upper end of the record numbers requested (1
// to 200) and the count expected in the file at the end.
constexpr int kRecords = 200;

// The host includes the port, as it goes into the Host and Origin headers. All three members are
// filled in main before the first save, which needs the token.
struct Server {
  int port = 0;
  std::string host, token;
};

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Goes through the shell and waits for the command to end. Single quotes keep an argument such as
// "notes.9=korvanpc 3" in one piece, so neither the arguments nor the folder may contain a single
// quote. The result is 0 only if both the cd and the program succeed.
int run(const std::vector<std::string>& args, const fs::path& folder) {
  const std::string command = "cd '" + folder.string() + "' && " + [&] {
    std::string c;
    for (const std::string& a : args) c += "'" + a + "' ";
    return c;
  }() + ">/dev/null 2>&1";
  return std::system(command.c_str());
}

// Connection: close asks the server to end the connection after its answer, so no request of the
// run asks to reuse an earlier one.
std::string get(const Server& s, const std::string& target) {
  return test_support::exchange(
      s.port, "GET " + target + " HTTP/1.1\r\nHost: " + s.host + "\r\nConnection: close\r\n\r\n");
}

// Content-Length is the body's size in bytes, which is what HTTP counts, and Connection: close is
// sent as for the reads.
test_support::HttpAnswer post(const Server& s, const std::string& target, const std::string& body) {
  return test_support::parseAnswer(test_support::exchange(
      s.port, "POST " + target + " HTTP/1.1\r\nHost: " + s.host + "\r\nOrigin: http://" + s.host +
                  "\r\nX-Korva-Token: " + s.token + "\r\nContent-Type: application/json\r\n" +
                  "Content-Length: " + std::to_string(body.size()) +
                  "\r\nConnection: close\r\n\r\n" + body));
}

// A sheet read; false when it was not answered with the sheet.
bool readSheet(const Server& s, int record, Json* sheet = nullptr) {
  const test_support::HttpAnswer a =
      test_support::parseAnswer(get(s, "/api/characters/" + std::to_string(record)));
  if (a.status != 200) return false;
  // With false as the last argument a malformed body gives a discarded value instead of an
  // exception, which would end a client thread and with it the whole program.
  if (sheet) *sheet = Json::parse(a.body, nullptr, false);
  return true;
}

// A save of one notes line over what was just read: "done", "changed" or what else came.
std::string saveSheet(const Server& s, int record, const std::string& note) {
  Json sheet;
  if (!readSheet(s, record, &sheet)) return "read failed";
  // All values go back as read except notes.10. The korvanpc edits set notes.9, so the two writers
  // meet on the same record but change different fields.
  Json values = sheet["values"];
  values["notes.10"] = note;
  const Json body{{"identity", sheet["identity"]}, {"values", values}, {"mode", "keep"}};
  const test_support::HttpAnswer a = post(s, "/api/characters/save", body.dump());
  const Json answer = Json::parse(a.body, nullptr, false);
  // A body that is no JSON object becomes "no answer" and an object without an outcome "?"; the
  // client loop counts both as failed.
  return answer.is_object() ? answer.value("outcome", "?") : "no answer";
}

// Sorts its own copy, so the caller's order stays. The index is cut down to a whole number: for p
// = 0.99 and 200 values, 0.99 * 199 = 197.01 takes index 197, the third largest. An empty list
// gives 0.
double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

}  // namespace

// Returns 2 for missing arguments, 1 when the setup fails or the final check does not hold, and 0
// otherwise.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: korvaweb_load KORVAWEB KORVANPC [CLIENTS] [REQUESTS]\n");
    return 2;
  }
  // Made absolute because run() changes into the work folder first, where a relative path would no
  // longer lead to the program.
  const std::string korvaweb = fs::absolute(argv[1]).string(),
                    korvanpc = fs::absolute(argv[2]).string();
  const int clients = argc > 3 ? std::atoi(argv[3]) : 50;
  const int requests = argc > 4 ? std::atoi(argv[4]) : 20000;
  // The process id keeps the folders of runs going on at the same time apart.
  const fs::path folder = fs::temp_directory_path() / ("korvaweb-load-" + std::to_string(getpid()));
  fs::create_directories(folder);
  if (run({korvanpc, "generate", "--role", "solo", "--count", std::to_string(kRecords), "--seed",
           "7", "--save", "--format", "json"},
          folder) != 0) {
    std::fprintf(stderr, "korvanpc generate failed\n");
    return 1;
  }

  // The server, its ready line through a pipe.
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return 1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // In the child the pipe's write end becomes standard output, so the server's ready line arrives
  // at pipeFds[0].
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  const std::string data = (folder / "Kornpc02.dat").string();
  // Port 0 lets the system pick a free port; the ready line then tells which one it was.
  const char* serverArgs[] = {korvaweb.c_str(), data.c_str(), "--listen", "127.0.0.1:0", nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, korvaweb.c_str(), &actions, nullptr, const_cast<char**>(serverArgs),
                  environ) != 0)
    return 1;
  // The parent must give up its write end: while it stayed open, the loop below would wait forever
  // if the server ended without printing a line.
  close(pipeFds[1]);
  std::string line;
  for (char c; read(pipeFds[0], &c, 1) == 1 && c != '\n';) line += c;
  // The port follows the last colon of the line, and atoi stops at the first character after the
  // digits.
  const size_t colon = line.rfind(':');
  Server s;
  s.port = std::atoi(line.c_str() + colon + 1);
  s.host = "127.0.0.1:" + std::to_string(s.port);
  const std::string page = get(s, "/");
  const std::string mark = "name=\"korva-forgery\" content=\"";
  // The token is the text between the end of the mark and the next double quote.
  const size_t at = page.find(mark) + mark.size();
  s.token = page.substr(at, page.find('"', at) - at);

  // Alone: reads and saves one after another.
  std::vector<double> readAlone, saveAlone;
  // The 200 reads touch each of the 200 records once, with no other request or edit running, to
  // give the base for the comparison.
  for (int i = 0; i < 200; ++i) {
    const auto t = Clock::now();
    readSheet(s, 1 + i % kRecords);
    readAlone.push_back(msSince(t));
  }
  for (int i = 0; i < 30; ++i) {
    const auto t = Clock::now();
    // saveSheet reads the sheet before it posts, so this time covers both requests, as the save
    // times under load do.
    saveSheet(s, 1 + i % kRecords, "alone " + std::to_string(i));
    saveAlone.push_back(msSince(t));
  }

  // korvanpc edits beside the clients until they are done.
  std::atomic<bool> done{false};
  std::atomic<int> edits{0}, editFailures{0};
  std::thread editor([&] {
    // The flag is looked at only between edits, so an edit under way is finished first. The record
    // numbers go from 1 to 200 and then start again.
    for (int i = 0; !done; ++i) {
      if (run({korvanpc, "edit", std::to_string(1 + i % kRecords), "--set",
               "notes.9=korvanpc " + std::to_string(i)},
              folder) == 0)
        ++edits;
      else
        ++editFailures;
    }
  });

  std::atomic<int> next{0}, failed{0}, conflicts{0}, saves{0};
  // One list for each client, sized before the threads start: each thread appends only to its own
  // element, so no lock is needed.
  std::vector<std::vector<double>> readTimes(static_cast<size_t>(clients)),
      saveTimes(static_cast<size_t>(clients));
  std::vector<std::thread> threads;
  const auto start = Clock::now();
  for (int c = 0; c < clients; ++c) {
    // c is copied because the loop goes on changing it; the rest is shared by reference and
    // outlives the threads, which are joined below.
    threads.emplace_back([&, c] {
      // Seeding with the client's number gives each client the same sequence of records in every
      // run, though which request numbers it gets depends on scheduling.
      std::mt19937 random(static_cast<unsigned>(c));
      // The atomic increment hands every number to one client only. Each client stops at its first
      // number not below the limit, so exactly the requested count is sent.
      for (int n; (n = next++) < requests;) {
        const int record = 1 + static_cast<int>(random() % kRecords);
        const auto t = Clock::now();
        // Numbers ending in 9 are saves: of 20,000 requests 2,000 save and 18,000 read.
        if (n % 10 == 9) {
          const std::string outcome = saveSheet(s, record, "client " + std::to_string(n));
          saveTimes[static_cast<size_t>(c)].push_back(msSince(t));
          ++saves;
          if (outcome == "changed")
            ++conflicts;
          else if (outcome != "done")
            ++failed;
        } else {
          if (!readSheet(s, record)) ++failed;
          readTimes[static_cast<size_t>(c)].push_back(msSince(t));
        }
      }
    });
  }
  for (std::thread& t : threads) t.join();
  // Taken before the editor is stopped, so waiting for its last edit does not lengthen the
  // measured time.
  const double seconds = msSince(start) / 1000;
  done = true;
  editor.join();

  // Clients and editor have been joined by now, so the signal cuts off no request, and waitpid
  // makes sure the server has ended before the file is examined.
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);

  // The file after: whole records, as many as before, each readable by korvanpc.
  const auto size = fs::file_size(data);
  const std::string listFile = (folder / "list.json").string();
  const bool listed =
      run({korvanpc, "export", "--format", "json", "--output", listFile}, folder) == 0;
  // After a failed export this is null, which the is_array() checks below turn into a count of 0
  // and a failed run.
  Json all = listed ? Json::parse(std::ifstream(listFile), nullptr, false) : Json();
  std::vector<double> reads, writes;
  for (auto& v : readTimes) reads.insert(reads.end(), v.begin(), v.end());
  for (auto& v : saveTimes) writes.insert(writes.end(), v.begin(), v.end());

  std::printf("korvaweb load: %d clients, %d requests in %.1f s (%.0f a second)\n", clients,
              requests, seconds, requests / seconds);
  std::printf("failed requests that should succeed: %d\n", failed.load());
  std::printf("saves: %d (%d met a change made first and wrote nothing)\n", saves.load(),
              conflicts.load());
  std::printf("korvanpc edits meanwhile: %d (%d refused or waited out)\n", edits.load(),
              editFailures.load());
  std::printf("records after: %zu of %d; file of %llu bytes; exported by korvanpc: %s\n",
              all.is_array() ? all.size() : 0, kRecords, static_cast<unsigned long long>(size),
              listed ? "yes" : "NO");
  std::printf("server ended with status %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  const double read1 = percentile(readAlone, 0.5), save1 = percentile(saveAlone, 0.5);
  std::printf("sheet read: alone %.2f ms; under load p50 %.2f ms, p99 %.2f ms (%.1fx alone)\n",
              read1, percentile(reads, 0.5), percentile(reads, 0.99),
              percentile(reads, 0.99) / read1);
  std::printf("save: alone %.2f ms; under load p50 %.2f ms, p99 %.2f ms (%.1fx alone)\n", save1,
              percentile(writes, 0.5), percentile(writes, 0.99), percentile(writes, 0.99) / save1);
  fs::remove_all(folder);
  // status is the raw wait status, 0 only for a normal exit with code 0; death by a signal also
  // fails the run. Conflicts and refused korvanpc edits are reported but do not count here.
  const bool good = failed == 0 && all.is_array() && all.size() == kRecords && status == 0;
  return good ? 0 : 1;
}

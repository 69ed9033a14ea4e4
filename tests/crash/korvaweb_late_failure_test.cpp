// korvaweb's save with one of its calls failing (EIO, once), call after call: the page's answer
// must tell the file that is left. Failed: the data file as it was. Done (a fault reading the
// saved character back included), or "unconfirmed" (the change stands but the disk did not
// confirm it, said in words that do not ask for a second save): the data file holds the change.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "support/raw_http.h"
#include "support/test_support.h"
#include "sweep.h"

extern char** environ;

namespace {

using crash::fs::path;
using Json = nlohmann::json;

// korvaweb on a free port of loopback, in `folder` with `env` added.
class Served {
 public:
  Served(const path& folder, const std::vector<std::string>& env) {
    std::vector<std::string> all(env);
    for (char** e = environ; *e; ++e) all.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : all) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string data = (folder / "Kornpc02.dat").string();
    std::vector<std::string> args{KORVA_KORVAWEB, data, "--listen", "127.0.0.1:0"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string line;
    for (char c; read(fds[0], &c, 1) == 1 && c != '\n';) line += c;
    close(fds[0]);
    const size_t colon = line.rfind(':');
    if (colon == std::string::npos) return;
    port_ = std::atoi(line.c_str() + colon + 1);
    host_ = "127.0.0.1:" + std::to_string(port_);
    const std::string page = get("/").body;
    const std::string mark = "name=\"korva-forgery\" content=\"";
    const size_t at = page.find(mark);
    if (at != std::string::npos)
      token_ = page.substr(at + mark.size(), page.find('"', at + mark.size()) - at - mark.size());
  }
  ~Served() { stop(); }
  // SIGTERM, and the status it ended with.
  int stop() {
    if (pid_ <= 0) return -1;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = 0;
    return status;
  }
  bool ready() const { return port_ > 0 && !token_.empty(); }

  test_support::HttpAnswer get(const std::string& target) const {
    return test_support::parseAnswer(test_support::exchange(
        port_, "GET " + target + " HTTP/1.1\r\nHost: " + host_ + "\r\nConnection: close\r\n\r\n"));
  }
  test_support::HttpAnswer post(const std::string& target, const std::string& body) const {
    return test_support::parseAnswer(test_support::exchange(
        port_, "POST " + target + " HTTP/1.1\r\nHost: " + host_ + "\r\nOrigin: http://" + host_ +
                   "\r\nX-Korva-Token: " + token_ + "\r\nContent-Type: application/json\r\n" +
                   "Content-Length: " + std::to_string(body.size()) +
                   "\r\nConnection: close\r\n\r\n" + body));
  }

 private:
  pid_t pid_ = 0;
  int port_ = 0;
  std::string host_, token_;
};

// The save of a new name over record 2, as the page makes it: "done", "unconfirmed", ...
std::string saveName(const Served& s) {
  const Json sheet = Json::parse(s.get("/api/characters/2").body, nullptr, false);
  if (!sheet.is_object() || !sheet.contains("values")) return "no sheet";
  Json values = sheet["values"];
  values["name"] = "Willa Webb";
  const Json body{{"identity", sheet["identity"]}, {"values", values}, {"mode", "keep"}};
  const Json r = Json::parse(s.post("/api/characters/save", body.dump()).body, nullptr, false);
  if (!r.is_object()) return "no answer";
  if (r["outcome"] == "unconfirmed") {
    EXPECT_NE(r["message"].get<std::string>().find(
                  ", but the system could not confirm the write reached the disk: check the disk"),
              std::string::npos)
        << r.dump();
  }
  return r.value("outcome", "");
}

std::string dataIn(const path& folder) {
  return testing_support::readFile((folder / "Kornpc02.dat").string());
}

}  // namespace

TEST(KorvawebLateFailure, EveryAnswerToASaveThatFailedOnceTellsTheFileLeft) {
  testing_support::TempDir start;
  const crash::Outcome made =
      crash::run({KORVA_KORVANPC, "generate", "--count", "4", "--seed", "3", "--format", "json",
                  "--save", (start.path() / "Kornpc02.dat").string()},
                 start.path());
  ASSERT_TRUE(made.exited()) << made.describe();
  const std::string before = dataIn(start.path());
  const auto copyOfStart = [&](const path& to) {
    crash::fs::copy(
        start.path(), to,
        crash::fs::copy_options::recursive | crash::fs::copy_options::overwrite_existing);
  };
  // The complete run, and how many calls it makes.
  testing_support::TempDir reference;
  copyOfStart(reference.path());
  const std::string tally = (reference.path() / "tally").string();
  {
    Served s(reference.path(), crash::stopEnvironment(reference.path(), 0, tally));
    ASSERT_TRUE(s.ready());
    ASSERT_EQ(saveName(s), "done");
    s.stop();
  }
  long calls = 0;
  std::ifstream(tally) >> calls;
  ASSERT_GT(calls, 0);
  const std::string after = dataIn(reference.path());
  ASSERT_NE(after, before);
  int unconfirmed = 0;
  for (long n = 1; n <= calls; ++n) {
    SCOPED_TRACE("call " + std::to_string(n) + " of " + std::to_string(calls) + " fails");
    testing_support::TempDir folder;
    copyOfStart(folder.path());
    std::vector<std::string> env = crash::stopEnvironment(folder.path(), n, "");
    env.push_back("KORVA_STOP_FAIL=1");
    std::string outcome;
    {
      Served s(folder.path(), env);
      ASSERT_TRUE(s.ready());
      outcome = saveName(s);
    }
    // The next program puts right what is left, then the file is compared.
    const crash::Outcome listed = crash::run(
        {KORVA_KORVANPC, "list", (folder.path() / "Kornpc02.dat").string()}, folder.path());
    ASSERT_TRUE(listed.exited()) << listed.describe();
    if (outcome == "done" || outcome == "unconfirmed")
      EXPECT_EQ(dataIn(folder.path()), after) << outcome;
    else
      EXPECT_EQ(dataIn(folder.path()), before) << outcome;
    unconfirmed += outcome == "unconfirmed";
  }
  EXPECT_GT(unconfirmed, 0);
}

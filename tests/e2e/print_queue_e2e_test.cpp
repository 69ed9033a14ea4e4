// Printing through a real print queue: a private print server of this test (its own
// configuration, spool and log folders, listening on a free local port) with one raw queue
// whose device is a network printer played by the test, which keeps every job it receives.
// Kornpc02 prints with `lp` into it; the queue's output is compared with the printout a file
// destination gets, in both the raw and the text form.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "command_output.h"
#include "flow_support.h"

extern char** environ;

namespace {

using namespace e2e::flows;
using e2e::runCommand;
using e2e::shellQuoted;
using e2e::TmuxSession;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A listening socket on a free port of 127.0.0.1.
int listenLocally(int& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::listen(fd, 4) != 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    if (fd >= 0) ::close(fd);
    return -1;
  }
  port = ntohs(a.sin_port);
  return fd;
}

bool accepting(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return ok;
}

// A network printer (raw socket protocol): every connection is one job, kept whole.
class SocketPrinter {
 public:
  SocketPrinter() : fd_(listenLocally(port_)) {
    if (fd_ >= 0) thread_ = std::thread([this] { serve(); });
  }
  ~SocketPrinter() {
    if (fd_ < 0) return;
    ::shutdown(fd_, SHUT_RDWR);
    thread_.join();
    ::close(fd_);
  }
  int port() const { return fd_ >= 0 ? port_ : -1; }
  // The n-th job (from 0) once it has arrived completely, or nothing within the timeout.
  bool job(size_t n, std::string& out, std::chrono::milliseconds timeout = 20s) {
    for (auto end = std::chrono::steady_clock::now() + timeout;
         std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(50ms)) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (jobs_.size() > n) {
        out = jobs_[n];
        return true;
      }
    }
    return false;
  }
  size_t jobs() {
    std::lock_guard<std::mutex> lock(mutex_);
    return jobs_.size();
  }

 private:
  void serve() {
    for (;;) {
      const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) return;
      std::string data;
      char buf[4096];
      for (long n; (n = ::read(c, buf, sizeof buf)) > 0;) data.append(buf, static_cast<size_t>(n));
      ::close(c);
      std::lock_guard<std::mutex> lock(mutex_);
      jobs_.push_back(data);
    }
  }

  int port_ = 0;
  int fd_;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> jobs_;
};

std::string findProgram(const std::string& name) {
  for (const char* dir : {"/usr/sbin", "/usr/local/sbin", "/sbin", "/usr/bin"})
    if (::access((fs::path(dir) / name).c_str(), X_OK) == 0) return (fs::path(dir) / name).string();
  return "";
}

// A print server of its own, stopped at the end, with the queue "korva" on the socket printer.
class PrintServer {
 public:
  // "" when it runs, otherwise why it could not be started.
  std::string start(int printerPort) {
    const std::string cupsd = findProgram("cupsd"), lpadmin = findProgram("lpadmin");
    if (cupsd.empty() || lpadmin.empty())
      return "the print server is not installed (scripts/setup.sh installs cups)";
    int probe = listenLocally(port_);
    if (probe < 0) return "no free local port";
    ::close(probe);
    // The server runs the queue's device as an unprivileged user, who needs to reach the spool.
    fs::permissions(dir_.path(), fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec);
    for (const char* sub : {"conf", "spool", "spool/tmp", "cache", "state", "log"})
      fs::create_directories(dir_ / sub);
    const std::string d = dir_.path().string();
    std::ofstream(dir_ / "conf/cups-files.conf")
        << "ServerRoot " << d << "/conf\nRequestRoot " << d << "/spool\nTempDir " << d
        << "/spool/tmp\nCacheDir " << d << "/cache\nStateDir " << d << "/state\nPrintcap " << d
        << "/state/printcap\nAccessLog " << d << "/log/access_log\nErrorLog " << d
        << "/log/error_log\nPageLog " << d << "/log/page_log\nServerBin /usr/lib/cups\n";
    std::ofstream(dir_ / "conf/cupsd.conf")
        << "Listen 127.0.0.1:" << port_ << "\nLogLevel info\nBrowsing Off\nWebInterface No\n"
        << "DefaultAuthType None\n<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
        << "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n"
        << "</Policy>\n";
    const std::string conf = d + "/conf/cupsd.conf", files = d + "/conf/cups-files.conf";
    const char* argv[] = {cupsd.c_str(), "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, (d + "/log/stdout").c_str(), O_WRONLY | O_CREAT,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const int r = posix_spawn(&pid_, cupsd.c_str(), &actions, nullptr,
                              const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (r != 0) return "cupsd could not be run";
    for (auto end = std::chrono::steady_clock::now() + 15s; !accepting(port_);
         std::this_thread::sleep_for(100ms)) {
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_ || std::chrono::steady_clock::now() > end) {
        pid_ = -1;
        return "cupsd did not start:\n" + log();
      }
    }
    const auto added =
        runCommand(shellQuoted(lpadmin) + " -h " + host() +
                   " -p korva -E -v socket://127.0.0.1:" + std::to_string(printerPort));
    if (added.status != 0) return "the queue could not be made: " + added.output + log();
    return "";
  }
  ~PrintServer() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
  std::string log() const {
    return runCommand("cat " + shellQuoted((dir_ / "log/stdout").string()) + " " +
                      shellQuoted((dir_ / "log/error_log").string()))
        .output;
  }

 private:
  e2e::Folder dir_;
  int port_ = 0;
  pid_t pid_ = -1;
};

const EditionFlow& kEdition = kFlows[0];
const char* const kAsk = "Print Korva NPC Character ?";

// From the main menu: the stored list, F4 on its first character, the printout, back at the
// list; then leaves the program.
void printStoredAndLeave(TmuxSession& s, const std::string& name) {
  s.sendKeys(kEdition.retrieveLetter);
  ASSERT_TRUE(s.waitFor([&](const TmuxSession& t) { return t.contains(name); }, "the list"));
  s.sendKeys("<F4>");
  ASSERT_TRUE(answer(s, kAsk, "y"));
  ASSERT_TRUE(s.waitFor([&](const TmuxSession& t) { return !t.contains("Printing Korva"); },
                        "the printout to end"));
}

void leave(TmuxSession& s) {
  s.sendKeys("<Esc>");
  ASSERT_TRUE(atMenu(s, kEdition));
  s.sendKeys("<Esc>");
  int status = -1;
  ASSERT_TRUE(s.waitForExit(status));
  EXPECT_EQ(status, 0);
}

class PrintQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GT(printer_.port(), 0);
    if (std::string why = server_.start(printer_.port()); !why.empty())
      GTEST_SKIP() << "no private print server here: " << why;
  }
  std::string lp(const std::string& queue = "korva") const {
    return "|lp -h " + server_.host() + " -d " + queue + " -o raw";
  }
  SocketPrinter printer_;
  PrintServer server_;
};

TEST_F(PrintQueue, RawAndTextJobsHoldWhatFileDestinationsGet) {
  const std::string name = "Ivo Queue";
  TmuxSession s;
  copyShipped(s, {kEdition.formText, kEdition.formFields});
  selectPlainPrinter(s);
  // From the sheet into the queue, then saved.
  ASSERT_TRUE(startAtMenu(s, kEdition, "KORVA_PRINTER=" + shellQuoted(lp())));
  ASSERT_TRUE(generate(s, kEdition.roles[3].letter));
  ASSERT_TRUE(typeName(s, name));
  s.sendKeys("<F4>");
  ASSERT_TRUE(answer(s, kAsk, "y"));
  std::string raw;
  ASSERT_TRUE(printer_.job(0, raw)) << server_.log();
  s.sendKeys("<F2>");
  ASSERT_TRUE(answer(s, "Save Korva NPC Character ?", "y"));
  ASSERT_NO_FATAL_FAILURE(leave(s));

  // The stored character into the text queue, a file and a text file.
  for (const std::string& destination :
       {"text:" + lp(), std::string("LPT1.prn"), std::string("text:npc.txt")}) {
    SCOPED_TRACE(destination);
    ASSERT_TRUE(startAtMenu(s, kEdition, "KORVA_PRINTER=" + shellQuoted(destination)));
    ASSERT_NO_FATAL_FAILURE(printStoredAndLeave(s, name));
    ASSERT_NO_FATAL_FAILURE(leave(s));
  }
  std::string text;
  ASSERT_TRUE(printer_.job(1, text)) << server_.log();
  EXPECT_EQ(raw, s.work().read("LPT1.prn"));
  EXPECT_EQ(text, s.work().read("npc.txt"));
  EXPECT_NE(text.find("Name " + name), std::string::npos) << text;
  for (unsigned char c : text)
    EXPECT_TRUE(c >= 32 || c == '\r' || c == '\n' || c == '\f') << "control byte " << int(c);
  EXPECT_NE(raw.find('\0'), std::string::npos) << "the plain printer's codes are zero bytes";
  EXPECT_EQ(printer_.jobs(), 2u);
}

TEST_F(PrintQueue, AQueueCommandThatFailsIsADeviceFault) {
  TmuxSession s;
  copyShipped(s, {kEdition.formText, kEdition.formFields});
  selectPlainPrinter(s);
  ASSERT_TRUE(startAtMenu(s, kEdition, "KORVA_PRINTER=" + shellQuoted(lp("no-such-queue"))));
  ASSERT_TRUE(generate(s, kEdition.roles[0].letter));
  s.sendKeys("<F4>");
  ASSERT_TRUE(answer(s, kAsk, "y"));
  ASSERT_TRUE(s.waitForText("Device Fault or Device I/O Error"));
  s.sendKeys("<Esc>");
  ASSERT_TRUE(onPage(s, 1));
  EXPECT_FALSE(s.contains("Printing Korva NPC Character"));
  EXPECT_EQ(printer_.jobs(), 0u);
}

}  // namespace

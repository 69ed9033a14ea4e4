// Bytes the program sends to the terminal for each step of a session: the program runs on a
// pseudo-terminal of 80x25 with the terminal type given, keys are typed, and the output of each
// step is counted once it has stopped. With --check, the steps whose counts are exact must stay
// within their limits (the exit status says whether they did).
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Step {
  const char* name;
  const char* keys;
  long limit;  // 0: reported only
};

// What each step is: the role letter opens a generated sheet, F1 the help topic list.
const Step kSteps[] = {
    {"draw the main menu at start-up", "", 0},
    {"Down on the main menu", "\x1bOB", 0},
    {"Down on the main menu, again", "\x1bOB", 24},
    {"role letter: Please Wait, then the generated sheet", "a", 0},
    {"the first character typed in the field", "x", 0},
    {"one character typed in a field", "y", 4},
    {"PgDn, page 1 to page 2", "\x1b[6~", 0},
    {"PgUp, page 2 to page 1", "\x1b[5~", 0},
    {"F1: open the help topic list", "\x1bOP", 0},
    {"Esc: close the help topic list", "\x1b", 0},
};

// Everything the program writes until it has been quiet for a while.
long drain(int master, std::string* text = nullptr) {
  long total = 0;
  char buf[65536];
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 400) <= 0 || !(p.revents & POLLIN)) return total;
    const ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) return total;
    total += n;
    if (text) text->append(buf, static_cast<size_t>(n));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s program run-folder terminal-type [--check]\n", argv[0]);
    return 2;
  }
  const std::string program = std::filesystem::absolute(argv[1]).string();
  const std::filesystem::path run = std::filesystem::absolute(argv[2]);
  const std::string type = argv[3];
  const bool check = argc > 4 && std::strcmp(argv[4], "--check") == 0;

  std::string folder = (std::filesystem::temp_directory_path() / "korva-bytes-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) return 2;
  for (const auto& entry : std::filesystem::directory_iterator(run))
    std::filesystem::copy(entry.path(), folder / entry.path().filename());

  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, &ws);
  if (child < 0) return 2;
  if (child == 0) {
    if (chdir(folder.c_str()) != 0) _exit(127);
    setenv("TERM", type.c_str(), 1);
    setenv("LANG", "C.UTF-8", 1);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }

  bool within = true;
  std::printf("%s on %s\n", std::filesystem::path(program).filename().c_str(), type.c_str());
  for (const Step& step : kSteps) {
    if (*step.keys && write(master, step.keys, std::strlen(step.keys)) < 0) return 2;
    const long bytes = drain(master);
    const bool ok = step.limit == 0 || bytes <= step.limit;
    within = within && ok;
    std::printf("  %-52s %6ld bytes", step.name, bytes);
    if (step.limit) std::printf("  (at most %ld%s)", step.limit, ok ? "" : ": too many");
    std::printf("\n");
  }
  // Esc on the sheet leaves it, Esc on the menu ends the program.
  if (write(master, "\x1b", 1) < 0 || (drain(master), write(master, "\x1b", 1)) < 0) return 2;
  drain(master);
  int status = 0;
  kill(child, SIGTERM);
  waitpid(child, &status, 0);
  close(master);
  std::filesystem::remove_all(folder);
  return check && !within ? 1 : 0;
}

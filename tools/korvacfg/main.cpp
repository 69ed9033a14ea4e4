// korvacfg: sets printer sequences and switches (from presets for common printer languages),
// colours and the data drive in "Korva.cfg", creating it when absent, and says which settings
// changed. Every byte it is not asked to change stays as it was.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "config/changes.h"
#include "korvacfg/presets.h"
#include "korvacfg/settings_text.h"
#include "platform/file_replacement.h"
#include "platform/filesystem.h"
#include "platform/version_option.h"
#include "text/numbers.h"

namespace {

constexpr const char* kName = "korvacfg";

int fail(const std::string& message) {
  std::fprintf(stderr, "korvacfg: %s\n", message.c_str());
  return 2;
}

// What a wrong command line gets: the problem and where to look.
int usageFault(const std::string& message) {
  return fail(message + " (see korvacfg --help)");
}

// 0 when the text reached standard output, otherwise 1 after saying so.
int printed(const std::string& text) {
  return platform::wroteStandardOutput(kName, text) ? 0 : 1;
}

bool yesNo(const std::string& text, std::optional<bool>& out) {
  if (text == "Y" || text == "y")
    out = true;
  else if (text == "N" || text == "n")
    out = false;
  else
    return false;
  return true;
}

// The bytes of the file at `path`: "" with `exists` false when there is none. A folder, a
// device or a file that cannot be read sets `problem` to the reason in plain words.
std::string readFile(const std::string& path, bool& exists, std::string& problem) {
  exists = false;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    // A missing file (or a link to none) is made; anything else in the way is a problem.
    if (errno != ENOENT) problem = platform::writeProblem(errno);
    return "";
  }
  exists = true;
  if (S_ISDIR(st.st_mode)) {
    problem = "it is a folder, not a settings file";
    return "";
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    problem = platform::writeProblem(errno);
    return "";
  }
  std::string bytes;
  char block[4096];
  for (;;) {
    const ssize_t n = ::read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) problem = platform::writeProblem(errno);
    if (n <= 0) break;
    bytes.append(block, static_cast<size_t>(n));
  }
  ::close(fd);
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (platform::printedVersion(argc, argv, kName)) return 0;
  platform::installToolSignals();
  static const std::set<std::string> kValueOptions = {
      "--file", "--preset", "--code", "--graphics", "--double-strike", "--colors", "--drive"};
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string path = "Korva.cfg";
  config::Changes changes;
  bool changed = false, show = false, optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--" && !optionsEnded) {
      optionsEnded = true;
      continue;
    }
    // The tool takes no operands: all it does is said by options.
    if (optionsEnded || a.size() < 2 || a[0] != '-')
      return usageFault("unexpected argument '" + a + "'");
    if (a == "--help" || a == "-h") return printed(std::string(korvacfg::kUsage));
    if (a == "--version") return printed(std::string(kName) + " " + KORVA_VERSION + "\n");
    if (a == "--show") {
      show = true;
      continue;
    }
    if (a == "--list-presets") {
      std::string list;
      for (const auto& p : korvacfg::printerPresets())
        list += std::string(p.name) + "\t" + std::string(p.description) + "\n";
      return printed(list);
    }
    if (!kValueOptions.contains(a)) return usageFault("unknown option '" + a + "'");
    if (i + 1 >= args.size()) return usageFault(a + " needs a value");
    const std::string& v = args[++i];
    changed = changed || a != "--file";
    if (a == "--file") {
      path = v;
    } else if (a == "--preset") {
      const korvacfg::PrinterPreset* p = korvacfg::findPreset(v);
      if (!p) return fail("unknown preset " + v + " (see --list-presets)");
      korvacfg::applyPreset(*p, changes);
    } else if (a == "--code") {
      size_t eq = v.find('=');
      const int n = eq == std::string::npos ? 0 : text::digitsValue(v.substr(0, eq), 2).value_or(0);
      std::vector<int> codes;
      if (n < 1 || n > 10 || !korvacfg::parseCodes(v.substr(eq + 1), codes))
        return fail("--code takes N=codes with N 1..10 and codes 0..255, e.g. 2=27,69");
      changes.codes[n] = codes;
    } else if (a == "--graphics") {
      if (!yesNo(v, changes.graphics)) return fail("--graphics takes Y or N");
    } else if (a == "--double-strike") {
      if (!yesNo(v, changes.doubleStrike)) return fail("--double-strike takes Y or N");
    } else if (a == "--colors") {
      std::vector<int> c;
      if (!korvacfg::parseCodes(v, c) || c.size() != 5)
        return fail(
            "--colors takes five colour numbers: text, accent, background, pop-up text, pop-up "
            "background (see --help)");
      changes.colours = std::array<int, 5>{c[0], c[1], c[2], c[3], c[4]};
    } else {  // --drive
      if (v == "none")
        changes.drive = ' ';
      else if (v.size() == 1 || (v.size() == 2 && v[1] == ':'))
        changes.drive = static_cast<char>(std::toupper(static_cast<unsigned char>(v[0])));
      else
        return fail("--drive takes a letter or none");
    }
  }

  bool exists = false;
  std::string problem;
  std::string bytes = readFile(path, exists, problem);
  if (!problem.empty()) return fail("cannot read " + path + ": " + problem);
  std::string out;
  // A damaged file (shorter than its record) reads as the defaults, which the programs put in
  // its place; a change starts from them as for a missing file.
  const bool damaged = exists && config::damaged(static_cast<long long>(bytes.size()));
  if (damaged)
    out += path + " is damaged (" + std::to_string(bytes.size()) +
           " bytes, shorter than its record)" +
           (changed ? ": the changes start from the default settings\n"
                    : ": the programs replace it with the default settings\n");
  if (changed) {
    std::string record =
        damaged || !exists ? config::freshRecord() : bytes.substr(0, config::kRecordLength);
    std::string rest = bytes.size() > record.size() && !damaged ? bytes.substr(record.size()) : "";
    if (std::string fault = config::applyChanges(record, changes); !fault.empty())
      return fail(fault);
    if (const int r = platform::realFileSystem().replace(path, record + rest); r < 0)
      return fail("cannot write " + path + ": " + platform::writeProblem(-r));
    if (!exists) out += "created " + path + " with the default colours\n";
    const std::vector<std::string> lines = korvacfg::changedSettings(bytes, record + rest);
    for (const std::string& line : lines) out += line + "\n";
    if (lines.empty()) out += "no setting changed\n";
    bytes = record + rest;
  }
  if (show || !changed) {
    if (!exists && !changed) return fail(path + " does not exist");
    out += korvacfg::describeConfig(bytes);
  }
  return printed(out);
}

// korvacfg: sets printer sequences and switches (from presets for common printer languages),
// colours and the data drive in "Korva.cfg", creating it when absent, and says which settings
// changed. Every byte it is not asked to change stays as it was.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "config/changes.h"
#include "korvacfg/presets.h"
#include "korvacfg/settings_text.h"
#include "platform/file_replacement.h"
#include "platform/version_option.h"
#include "text/numbers.h"

namespace {

int fail(const std::string& message) {
  std::cerr << "korvacfg: " << message << "\n";
  return 2;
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

// Puts a complete new version in place of the file (see platform::FileReplacement), so a failure
// or a signal leaves the old file whole. Returns "" or the problem in plain words.
std::string replaceFile(const std::string& path, const std::string& bytes) {
  try {
    platform::FileReplacement file(path);
    file.stream() << bytes;
    file.commit();
    return "";
  } catch (const platform::FileWriteError& e) {
    return e.what();
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (platform::printedVersion(argc, argv, "korvacfg")) return 0;
  platform::installToolSignals();
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string path = "Korva.cfg";
  config::Changes changes;
  bool changed = false, show = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      std::cout << korvacfg::kUsage;
      return 0;
    }
    if (a == "--show") {
      show = true;
      continue;
    }
    if (a == "--list-presets") {
      for (const auto& p : korvacfg::printerPresets())
        std::cout << p.name << "\t" << p.description << "\n";
      return 0;
    }
    if (i + 1 >= args.size()) return fail(a + " needs a value\n" + std::string(korvacfg::kUsage));
    const std::string& v = args[++i];
    changed = a != "--file";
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
    } else if (a == "--drive") {
      if (v == "none")
        changes.drive = ' ';
      else if (v.size() == 1 || (v.size() == 2 && v[1] == ':'))
        changes.drive = static_cast<char>(std::toupper(static_cast<unsigned char>(v[0])));
      else
        return fail("--drive takes a letter or none");
    } else {
      return fail("unknown option " + a + "\n" + std::string(korvacfg::kUsage));
    }
  }

  std::string bytes;
  bool exists = std::filesystem::exists(path);
  if (exists) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    if (!in && !in.eof()) return fail("cannot read " + path);
    bytes = s.str();
  }
  if (changed) {
    // A file too short for the colour fields reads as the default colours. It starts from the
    // record of a new file, as a missing one does: blanks there would read as black on black.
    const bool hasColours = static_cast<long long>(bytes.size()) >= config::kColourBytes;
    std::string record =
        hasColours ? bytes.substr(0, config::kRecordLength) : config::freshRecord();
    std::string rest = bytes.size() > record.size() ? bytes.substr(record.size()) : "";
    if (std::string problem = config::applyChanges(record, changes); !problem.empty())
      return fail(problem);
    if (std::string problem = replaceFile(path, record + rest); !problem.empty())
      return fail("cannot write " + problem);
    if (!exists) std::cout << "created " << path << " with the default colours\n";
    const std::vector<std::string> lines = korvacfg::changedSettings(bytes, record + rest);
    for (const std::string& line : lines) std::cout << line << "\n";
    if (lines.empty()) std::cout << "no setting changed\n";
    bytes = record + rest;
  }
  if (show || !changed) {
    if (!exists && !changed) return fail(path + " does not exist");
    std::cout << korvacfg::describeConfig(bytes);
  }
  return 0;
}

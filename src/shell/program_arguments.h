// The command line of the screen programs, answered before anything else runs (no terminal
// set-up, no file read or made): --version and --help print and end, no argument (or only "--")
// starts the program, and anything else is refused with the usage line.
#pragma once
#include <cstdio>
#include <string>

#include "platform/version_option.h"

namespace shell {

// -1: start the program; otherwise the exit status: 0 after --version or --help, 1 when that
// could not be written, 2 for any other argument.
inline int answerArguments(int argc, char** argv, const char* name, const char* edition) {
  if (argc < 2) return -1;
  const std::string first = argv[1];
  // "--" ends the options; nothing may follow it.
  if (first == "--" && argc == 2) return -1;
  const bool help = first == "--help" || first == "-h";
  if (argc == 2 && platform::printedVersion(argc, argv, name)) return 0;
  const std::string usage = std::string("usage: ") + name + " [--help | --version]\n";
  if (argc == 2 && help) {
    const std::string text =
        usage + "Rolls, edits, stores and prints non-player characters of edition " + edition +
        " on a\nterminal of at least 80x25. Start it in the folder that is to hold Korva.cfg\n" +
        "and its data file; man " + name + " describes every key and file.\n\n" +
        "  --help     this text\n" + "  --version  the name and version\n";
    return platform::wroteStandardOutput(name, text) ? 0 : 1;
  }
  // Nothing may follow --help or --version; the programs take no other argument.
  const bool known = help || first == "--version" || first == "--";
  const std::string wrong = known ? argv[2] : first;
  const char* what =
      !known && wrong.size() > 1 && wrong[0] == '-' ? "unknown option" : "unexpected argument";
  std::fprintf(stderr, "%s: %s '%s'\n%s", name, what, wrong.c_str(), usage.c_str());
  return 2;
}

}  // namespace shell

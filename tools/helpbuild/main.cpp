// helpbuild SOURCE OUTPUT: builds a help file from its readable source. Refuses (exit status 1,
// message on stderr) a source whose windows or lines would not fit; the output is replaced
// only by a complete file.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "help/help_source.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: helpbuild SOURCE OUTPUT\n";
    return 2;
  }
  const std::string sourceName = argv[1], outputName = argv[2];
  std::ifstream in(sourceName, std::ios::binary);
  if (!in) {
    std::cerr << "helpbuild: cannot read " << sourceName << "\n";
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  try {
    const std::string bytes = help::buildHelpFile(help::parseHelpSource(text.str(), sourceName));
    const std::string partial = outputName + ".part";
    {
      std::ofstream out(partial, std::ios::binary | std::ios::trunc);
      out << bytes;
      if (!out.flush()) throw help::HelpSourceError("cannot write " + partial);
    }
    if (std::rename(partial.c_str(), outputName.c_str()) != 0)
      throw help::HelpSourceError("cannot replace " + outputName);
  } catch (const help::HelpSourceError& e) {
    std::cerr << "helpbuild: " << sourceName << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}

// helpbuild SOURCE OUTPUT: builds a help file from its readable source. Refuses (exit status 1,
// message on stderr) a source whose windows or lines would not fit; the output is replaced
// only by a complete file.
#include <fstream>
#include <iostream>
#include <sstream>

#include "helpfile/help_source.h"
#include "platform/file_replacement.h"
#include "platform/version_option.h"

int main(int argc, char** argv) {
  if (platform::printedVersion(argc, argv, "helpbuild")) return 0;
  platform::installToolSignals();
  if (argc != 3) {
    std::cerr << "usage: helpbuild SOURCE OUTPUT\n       helpbuild --version\n";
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
    const std::string bytes =
        helpfile::buildHelpFile(helpfile::parseHelpSource(text.str(), sourceName));
    platform::FileReplacement output(outputName);
    output.stream() << bytes;
    output.commit();
  } catch (const helpfile::HelpSourceError& e) {
    std::cerr << "helpbuild: " << sourceName << ": " << e.what() << "\n";
    return 1;
  } catch (const platform::FileWriteError& e) {
    std::cerr << "helpbuild: cannot write " << e.what() << "\n";
    return 1;
  }
  return 0;
}

// helpbuild SOURCE OUTPUT: builds a help file from its readable source. Refuses (exit status 1,
// message on stderr) a source whose windows or lines would not fit; the output is replaced
// only by a complete file.
#include <iostream>
#include <string>

#include "helpfile/help_source.h"
#include "platform/file_replacement.h"
#include "platform/input_file.h"
#include "platform/pending_undo.h"
#include "platform/tool_arguments.h"

namespace {

// A help source larger than this is no help source.
constexpr size_t kInputLimit = 16 << 20;

constexpr const char* kUsage =
    "usage: helpbuild [--] SOURCE OUTPUT\n"
    "       helpbuild --help | --version\n";

}  // namespace

int main(int argc, char** argv) {
  const platform::ToolSyntax syntax{"helpbuild", KORVA_VERSION, kUsage, {}};
  platform::ToolCommandLine line;
  if (const auto status = platform::readToolCommandLine(argc, argv, syntax, line)) return *status;
  if (const auto status = platform::refuseOperands(syntax, line.operands, {"SOURCE", "OUTPUT"}))
    return *status;
  platform::installToolSignals();
  const std::string &sourceName = line.operands[0], &outputName = line.operands[1];
  std::string text;
  if (const std::string problem = platform::readInputFile(sourceName, text, kInputLimit);
      !problem.empty()) {
    std::cerr << "helpbuild: cannot read " << sourceName << ": " << problem << "\n";
    return 1;
  }
  try {
    const std::string bytes = helpfile::buildHelpFile(helpfile::parseHelpSource(text, sourceName));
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

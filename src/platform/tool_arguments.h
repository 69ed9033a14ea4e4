// The command line of the builder tools (formbuild, helpbuild, exportschema): options before
// operands in the habits of the command line. "--help" prints the usage on standard output and
// "--version" the name and version (status 0, status 1 when standard output cannot be
// written); "--" ends the options, so what follows is an operand even when it begins with "-";
// "--name=value" is "--name value"; "-" alone is an operand. An unknown option, or one without
// its value, is refused with what was typed and the usage on standard error (status 2).
#pragma once
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

struct ToolOption {
  std::string_view name;  // "--edition"
  bool takesValue = false;
};

struct ToolSyntax {
  std::string_view name;     // "formbuild"
  std::string_view version;  // KORVA_VERSION of the tool's main
  std::string_view usage;    // the usage lines, each ended by a newline
  std::span<const ToolOption> options;
};

struct ToolCommandLine {
  std::vector<std::pair<std::string, std::string>> options;  // name and value ("" for a flag)
  std::vector<std::string> operands;

  // The value of the option's last appearance, if it was given.
  std::optional<std::string> value(std::string_view option) const;
};

// Reads argv[1..]: nullopt with `line` filled when the tool goes on, otherwise the status it
// ends with (help or version shown, or the command line refused).
std::optional<int> readToolCommandLine(int argc, char** argv, const ToolSyntax& syntax,
                                       ToolCommandLine& line);

// Refuses a command line the options allow but the tool does not (a wrong number of operands,
// a value it does not take): "NAME: problem" and the usage on standard error; status 2.
int refuseCommandLine(const ToolSyntax& syntax, const std::string& problem);

// Refuses operands other than the ones named, naming the first one too many ("unexpected
// argument X") or the first one missing ("OUTPUT is missing"); nullopt when they are right.
std::optional<int> refuseOperands(const ToolSyntax& syntax,
                                  const std::vector<std::string>& operands,
                                  std::initializer_list<std::string_view> names);

}  // namespace platform

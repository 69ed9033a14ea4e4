// Reading the builder tools' command lines.
#include "platform/tool_arguments.h"

#include <algorithm>
#include <cstdio>

#include "platform/standard_output.h"

namespace platform {

// Searches from the back, so the last of a repeated option wins: after "--x=1 --x=2" the value of
// --x is "2". An option that takes no value yields an empty string, which differs from nullopt for
// an absent one.
std::optional<std::string> ToolCommandLine::value(std::string_view option) const {
  for (auto it = options.rbegin(); it != options.rend(); ++it)
    if (it->first == option) return it->second;
  return std::nullopt;
}

int refuseCommandLine(const ToolSyntax& syntax, const std::string& problem) {
  // The views are printed by length because a string_view need not end in a null byte. No newline
  // follows the usage text, so it has to bring its own.
  std::fprintf(stderr, "%.*s: %s\n%.*s", static_cast<int>(syntax.name.size()), syntax.name.data(),
               problem.c_str(), static_cast<int>(syntax.usage.size()), syntax.usage.data());
  return 2;
}

// Operands must match the names one for one. With two names and one operand, index 1 picks the
// second name as missing; with three operands, index 2 picks the first surplus one.
std::optional<int> refuseOperands(const ToolSyntax& syntax,
                                  const std::vector<std::string>& operands,
                                  std::initializer_list<std::string_view> names) {
  if (operands.size() > names.size())
    return refuseCommandLine(syntax, "unexpected argument " + operands[names.size()]);
  if (operands.size() < names.size())
    return refuseCommandLine(syntax, std::string(names.begin()[operands.size()]) + " is missing");
  return std::nullopt;
}

// nullopt means carry on with the filled line; a number is the exit status to end with, and the
// line may then be only partly filled.
std::optional<int> readToolCommandLine(int argc, char** argv, const ToolSyntax& syntax,
                                       ToolCommandLine& line) {
  line = {};
  const std::string name(syntax.name);
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // A lone "-" counts as an operand, and so does everything after "--", dashes or not.
    if (optionsEnded || arg == "-" || !arg.starts_with("-")) {
      line.operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // Answered as soon as it is reached: a bad option before it is refused first, later arguments
    // are not looked at.
    if (arg == "--help" || arg == "-h") {
      std::fwrite(syntax.usage.data(), 1, syntax.usage.size(), stdout);
      return standardOutputWritten(name.c_str()) ? 0 : 1;
    }
    if (arg == "--version") {
      std::printf("%s %.*s\n", name.c_str(), static_cast<int>(syntax.version.size()),
                  syntax.version.data());
      return standardOutputWritten(name.c_str()) ? 0 : 1;
    }
    // Only the first '=' splits, so "--x=a=b" gives the value "a=b". Without one, npos makes
    // substr take the whole argument.
    const size_t equals = arg.find('=');
    const std::string option = arg.substr(0, equals);
    const auto known = std::find_if(syntax.options.begin(), syntax.options.end(),
                                    [&](const ToolOption& o) { return o.name == option; });
    if (known == syntax.options.end()) return refuseCommandLine(syntax, "unknown option " + arg);
    if (!known->takesValue) {
      if (equals != std::string::npos)
        return refuseCommandLine(syntax, option + " takes no value (" + arg + ")");
      line.options.emplace_back(option, "");
    } else if (equals != std::string::npos) {
      line.options.emplace_back(option, arg.substr(equals + 1));
    } else if (i + 1 < argc) {
      // The next argument is taken as the value even if it begins with a dash, and the increment
      // keeps the loop from reading it again.
      line.options.emplace_back(option, argv[++i]);
    } else {
      return refuseCommandLine(syntax, option + " needs a value");
    }
  }
  return std::nullopt;
}

}  // namespace platform

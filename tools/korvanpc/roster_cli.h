// The command lines of edit, reroll and delete, and generate's --set and --note.
#pragma once
#include <CLI/CLI.hpp>
#include <functional>

#include "commands.h"

namespace korvanpc {

class RosterCli {
 public:
  // Adds the subcommands to `app` and the options to `generate`; a subcommand given sets `run`.
  RosterCli(CLI::App& app, CLI::App& generate, GenerateOptions& gen, std::function<int()>& run);

 private:
  EditOptions edit_;
  RerollOptions reroll_;
  DeleteOptions delete_;
};

// --search for the selectors of list, export and print.
void addSearchOption(CLI::App& cmd, std::string& search);

}  // namespace korvanpc

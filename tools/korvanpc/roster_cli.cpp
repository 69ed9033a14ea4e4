// The command lines of edit, reroll and delete, and generate's --set and --note.
#include "roster_cli.h"

#include <unistd.h>

#include <iostream>

#include "roster/batch.h"
#include "roster/changes.h"

namespace korvanpc {
namespace {

// Connects the command line to the commands that change stored characters. Each subcommand writes
// its options straight into a member struct of RosterCli, and its callback only puts a call into
// `run`, so the command starts after parsing and not during it. The options and the stored calls
// refer to those members and to `run`, so both must stay alive until the command has run. The
// three subcommands share one set of options, and reroll and delete also take the selectors.
void changeOptions(CLI::App& cmd, ChangeOptions& o, const std::string& records) {
  cmd.add_option("--edition", o.file.edition,
                 "2.0 or 1.0 (default: from the data file's name, or 2.0)");
  cmd.add_option("--data", o.file.dataOption, "data file, as DATAFILE");
  cmd.add_option("args", o.args, "[DATAFILE] " + records);
  cmd.add_option("--expect-name", o.expectNames,
                 "the name stored there (one for all records or one each); a different one "
                 "changes nothing (record numbers move when a record before them is deleted)");
  cmd.add_flag("--dry-run", o.dryRun, "show what would change and write nothing");
}

void selectors(CLI::App& cmd, ChangeOptions& s) {
  cmd.add_option("--role", s.role, "only this role (name or menu letter)");
  cmd.add_option("--name", s.name, "only names containing this text (any letter case)");
  addSearchOption(cmd, s.search);
}

}  // namespace

void addSearchOption(CLI::App& cmd, std::string& search) {
  cmd.add_option("--search", search,
                 "only characters whose name, role, notes, weapon or cyberware contain this "
                 "text (letter case and accents ignored)");
}

RosterCli::RosterCli(CLI::App& app, CLI::App& generate, GenerateOptions& gen,
                     std::function<int()>& run) {
  generate.add_option("--set", gen.pins,
                      "FIELD=VALUE: fix a field (a key of export --format json, or "
                      "skills.NAME); repeatable");
  generate.add_option("--note", gen.notes, "a line for the notes of every character; repeatable");

  auto* edit = app.add_subcommand("edit", "change fields of a stored character");
  changeOptions(*edit, edit_.change, "RECORD");
  edit->add_option("--set", edit_.pins, "FIELD=VALUE, as for generate; repeatable");
  edit->add_option("--note", edit_.notes, "a line for the first empty notes line; repeatable");
  edit->callback([&] { run = [&] { return editCommand(edit_, std::cout, std::cerr); }; });

  auto* reroll = app.add_subcommand("reroll", "roll one section of stored characters again");
  changeOptions(*reroll, reroll_.change, "RECORD...");
  selectors(*reroll, reroll_.change);
  reroll
      ->add_option("--section", reroll_.section,
                   "stats, skills, cyberware, personality, weapon or name")
      ->required();
  // Read as text so that the roster's own parser decides what a seed is; when it gives nothing,
  // the ValidationError ends parsing with the allowed range. Without the option reroll_.seed stays
  // empty, which is not the same as a seed of 0.
  reroll
      ->add_option_function<std::string>(
          "--seed",
          [&](const std::string& text) {
            const auto seed = roster::seedFromText(text);
            if (!seed)
              throw CLI::ValidationError(
                  "--seed " + text,
                  "a seed is a whole number from 0 to " + std::to_string(roster::kLargestSeed));
            reroll_.seed = *seed;
          },
          "seed of the reroll (default: chosen and shown); each record's own seed is shown")
      ->type_name("S");
  reroll->callback([&] { run = [&] { return rerollCommand(reroll_, std::cout, std::cerr); }; });

  auto* remove = app.add_subcommand("delete", "delete stored characters, as the programs do");
  changeOptions(*remove, delete_.change, "RECORD...");
  selectors(*remove, delete_.change);
  remove->add_flag("--yes", delete_.yes, "delete without asking when no name is expected");
  remove->callback([&] {
    run = [&] {
      // A question needs both ends: descriptor 0 to read the answer and descriptor 2 to show it.
      // With either one redirected, as in a script that pipes its input, `ask` is false.
      const bool ask = ::isatty(0) == 1 && ::isatty(2) == 1;
      return deleteCommand(delete_, ask, std::cin, std::cout, std::cerr);
    };
  });
}

}  // namespace korvanpc

// korvanpc: batch generation with seeds and names, and the export, import, listing and printing
// of stored characters, on the programs' own data files. The command table is below; the
// commands are in commands.cpp.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>

#include "commands.h"
#include "formats/character.h"
#include "platform/pending_undo.h"
#include "platform/standard_output.h"
#include "roster/batch.h"
#include "roster/error.h"
#include "roster/numbers.h"
#include "roster_cli.h"
#include "text/strings.h"

namespace {

using namespace korvanpc;

// The options are bound to `f` by reference and filled in when the command line is parsed, so `f`
// must outlive the parse; main keeps these structs as its own locals. With `dataFileArgument`
// false only the named `--data` form is offered.
void fileOptions(CLI::App& cmd, FileOptions& f, bool dataFileArgument) {
  cmd.add_option("--edition", f.edition, "2.0 or 1.0 (default: from the data file's name, or 2.0)");
  // Positionals are filled in the order they are added, so this one takes a command's first bare
  // word even when that word is a record number. recordFirst sorts that out after parsing.
  if (dataFileArgument)
    cmd.add_option("datafile", f.dataFile,
                   "data file (default: Kornpc02.dat or Kornpc01.dat on the data drive of "
                   "Korva.cfg, or in this folder)");
  cmd.add_option("--data", f.dataOption, "data file, as the positional DATAFILE");
}

// A seed option's text as a seed; a wrong one is a wrong command line.
std::uint64_t seedOption(const std::string& text) {
  // ValidationError is one of CLI11's parse errors, so a bad seed met while parsing ends in
  // commandLineFault with status 2, not among the command faults that end with 1.
  if (auto seed = roster::seedFromText(text)) return *seed;
  throw CLI::ValidationError(text + " is not a seed; a seed is a whole number from 0 to " +
                             std::to_string(roster::kLargestSeed));
}

// Call this after fileOptions when `records` is true: the record list takes all bare words left
// over, so the data file's positional has to be registered ahead of it.
void selectOptions(CLI::App& cmd, SelectOptions& s, bool records) {
  if (records)
    cmd.add_option("records", s.records,
                   "record numbers and ranges such as 5-8 (default: every stored character)");
  cmd.add_option("--role", s.role, "only this role (name or menu letter)");
  cmd.add_option("--name", s.name, "only names containing this text (any letter case)");
  cmd.add_option("--sort", s.sort, "role, name or record (default: role for list, else record)")
      ->check(CLI::IsMember({"role", "name", "record"}));
  addSearchOption(cmd, s.search);
}

// CLI11 puts a transform ahead of the checks, so each value is rewritten before it is compared
// with the allowed words or stored. A validator accepts a value by returning an empty string;
// other text is the error message.
void outputOptions(CLI::App& cmd, OutputOptions& o) {
  cmd.add_option("-f,--format", o.format,
                 "text (default), markdown (or md), json, csv, html or pdf (pdf to a file)")
      ->transform(CLI::Validator(
          [](std::string& text) {
            // Rewritten here, "md" passes the membership check below, which lists only "markdown",
            // and the commands have one spelling to handle.
            if (text == "md") text = "markdown";
            return std::string();
          },
          "", "md"))
      ->check(CLI::IsMember({"text", "markdown", "json", "csv", "html", "pdf"}));
  cmd.add_option("-o,--output", o.output,
                 "file to write (default, or -: standard output); its ending (.txt, .md, .json, "
                 ".csv, .html, .pdf) gives the format when --format is not given")
      ->transform(CLI::Validator(
          [](std::string& text) {
            // An explicit "-" is stored as an empty name, so `-o -` names no file.
            if (text == "-") text.clear();
            return std::string();
          },
          "", "-"));
  cmd.add_option("--layout", o.layout,
                 "pdf and html: sheet (default, one character a page), card (four a page), mini "
                 "(eight a page) or roster (a band each, twelve a page)")
      ->check(CLI::IsMember({"sheet", "card", "mini", "roster"}));
  cmd.add_flag("--no-notes", o.noNotes, "pdf and html: leave the notes off (a player's handout)");
  cmd.add_flag("-q,--quiet", o.quiet,
               "no progress line on standard error (shown on a terminal for more than 10,000 "
               "characters or a PDF)");
  // Used as a transform, IsMember also replaces what was typed with the listed spelling: "A4" is
  // stored as "a4", so later comparisons need not ignore case.
  cmd.add_option("--paper", o.paper,
                 "pdf and html: a4 or letter (default: the system's paper size, else a4)")
      ->transform(CLI::IsMember({"a4", "letter"}, CLI::ignore_case));
}

// Without a data file the first record number lands in the data file's place.
void recordFirst(FileOptions& f, SelectOptions& s) {
  // The word stays a data file if it does not read as a record range or if a file of that name
  // exists, so a data file called "12" can still be opened. For `list 5-8 12` with no file "5-8",
  // the records go from {"12"} to {"5-8", "12"} and the data file becomes empty.
  if (f.dataFile.empty() || !roster::recordRange(f.dataFile) || std::filesystem::exists(f.dataFile))
    return;
  // Inserted at the front because it was typed ahead of the others; this keeps the records in the
  // order given.
  s.records.insert(s.records.begin(), f.dataFile);
  f.dataFile.clear();
}

// The usage and the list of commands, for a bare korvanpc and a command it does not know.
std::string usage(CLI::App& app) {
  std::string out = "usage: korvanpc COMMAND [OPTIONS]\n\ncommands:\n";
  // An empty filter makes CLI11 return all registered subcommands; the call without an argument
  // would return only those parsed, which is none for a bare korvanpc.
  for (const CLI::App* sub : app.get_subcommands({})) {
    const std::string& name = sub->get_name();
    // Names are padded to ten columns, so "list" gets six blanks; a name of ten letters or more
    // still gets one, which keeps it apart from its description.
    out += "  " + name + std::string(name.size() < 10 ? 10 - name.size() : 1, ' ') +
           sub->get_description() + "\n";
  }
  return out + "\nkorvanpc COMMAND --help shows the options of a command.\n";
}

std::vector<std::string> commandNames(CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::App* sub : app.get_subcommands({})) names.push_back(sub->get_name());
  return names;
}

// Callers test this before get_subcommand, which throws for a name it does not know.
bool isCommand(CLI::App& app, const std::string& name) {
  for (const CLI::App* sub : app.get_subcommands({}))
    if (sub->get_name() == name) return true;
  return false;
}

// The first option of a command line that the command does not have, in words, with the
// closest one it has ("unknown option \"--rol\"; did you mean \"--role\"?"); "" for none.
std::string unknownOption(CLI::App& command, int argc, char** argv) {
  // Starts at 2 to pass over the program's name and the command, so the caller must have found a
  // command in argv[1].
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--") break;
    // A lone "-" and words such as "-5" are values, not options, and are passed over.
    if (arg.size() < 2 || arg[0] != '-' ||
        (arg.size() > 1 && std::isdigit(static_cast<unsigned char>(arg[1]))))
      continue;
    // Cuts off an attached value: "--rol=5" is looked up and reported as "--rol". Without "=",
    // find gives npos and the whole word is kept.
    const std::string name = arg.substr(0, arg.find('='));
    if (command.get_option_no_throw(name) || name == "--help" || name == "-h") continue;
    std::vector<std::string> names;
    // Only long names are offered as suggestions; they are stored without dashes, which are put
    // back so that they compare with the word as typed.
    for (const CLI::Option* o : command.get_options())
      for (const std::string& l : o->get_lnames()) names.push_back("--" + l);
    const std::string close = text::closestWord(name, names);
    return "unknown option \"" + name + "\"" +
           (close.empty() ? "" : "; did you mean \"" + close + "\"?");
  }
  return "";
}

// The command line with the positional arguments a command got before a "--" moved after it,
// so that "--" ends the options wherever it stands ("import FILE -- -odd.json"), as the
// parser takes it only before the first positional.
std::vector<std::string> dashesEndOptions(CLI::App& app, int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const auto dashes = std::find(args.begin(), args.end(), "--");
  // Without a "--" or a known command there is nothing to sort, and the line goes to the parser
  // unchanged, which reports what is wrong with it.
  if (args.empty() || dashes == args.end() || !isCommand(app, args[0])) return args;
  CLI::App& command = *app.get_subcommand(args[0]);
  // For `import --edition 2.0 FILE -- -odd.json` the options become import, --edition, 2.0 and the
  // positionals FILE, giving `import --edition 2.0 -- FILE -odd.json`.
  std::vector<std::string> options{args[0]}, positionals;
  for (auto it = args.begin() + 1; it != dashes; ++it) {
    if (it->size() > 1 && (*it)[0] == '-') {
      options.push_back(*it);
      // An option that takes a value carries the next word along, or that word would be mistaken
      // for a positional and parted from its option. Flags have a type size of 0 and take nothing,
      // "--name=x" already holds its value, and the "--" itself is never taken as one.
      const CLI::Option* o = command.get_option_no_throw(it->substr(0, it->find('=')));
      if (o && o->get_type_size_max() > 0 && it->find('=') == std::string::npos && it + 1 != dashes)
        options.push_back(*++it);
    } else {
      positionals.push_back(*it);
    }
  }
  options.push_back("--");
  options.insert(options.end(), positionals.begin(), positionals.end());
  // Words typed after the "--" follow those moved from before it, so positionals keep their typed
  // order, which import relies on to tell its data file from its JSON file.
  options.insert(options.end(), dashes + 1, args.end());
  return options;
}

// Reports a wrong command line: help and version as asked; a missing or unknown command with
// the usage; anything else as one line. Returns the exit status.
int commandLineFault(CLI::App& app, const CLI::ParseError& e, int argc, char** argv) {
  // CLI11 also throws for --help and --version, with exit code 0; app.exit prints the text asked
  // for.
  if (e.get_exit_code() == 0) return app.exit(e);
  const std::string first = argc > 1 ? argv[1] : "";
  if (first.empty()) {
    std::cerr << "korvanpc: no command given\n" << usage(app);
  } else if (first[0] != '-' && !isCommand(app, first)) {
    const std::string close = text::closestWord(first, commandNames(app));
    std::cerr << "korvanpc: unknown command \"" << first << "\""
              << (close.empty() ? "" : "; did you mean \"" + close + "\"?") << "\n"
              << usage(app);
  } else if (first[0] == '-') {
    std::cerr << "korvanpc: unknown option \"" << first << "\"; give a command first\n"
              << usage(app);
  } else if (const std::string unknown = unknownOption(*app.get_subcommand(first), argc, argv);
             !unknown.empty()) {
    // The branches above have ruled out an empty, unknown or dashed first word, so get_subcommand
    // finds the command here.
    std::cerr << "korvanpc: " << first << ": " << unknown << " (korvanpc " << first
              << " --help shows the options)\n";
  } else {
    const std::string command = first[0] == '-' ? "" : first + " ";
    std::cerr << "korvanpc: " << e.what() << " (korvanpc " << command
              << "--help shows the options)\n";
  }
  // Status 2 marks a wrong command line; a command that was understood but failed gives 1.
  return 2;
}

// Each line of a message, after the tool's name.
void report(const std::string& message) {
  size_t start = 0;
  // The test is <= so that an empty message still prints one line. For "a\nb" the lines start at 0
  // and 2, and the next start, 4, is past the size of 3 and ends the loop.
  while (start <= message.size()) {
    const size_t end = std::min(message.find('\n', start), message.size());
    std::cerr << "korvanpc: " << message.substr(start, end - start) << "\n";
    start = end + 1;
  }
}

}  // namespace

// Works in two steps: parsing fills the option structs and the chosen command's callback stores
// the work in `run`, which is called only once the whole line has been accepted. The lambdas
// capture main's locals by reference, so those must live until `run` returns.
int main(int argc, char** argv) {
  // Ctrl+C and the like remove what a command has under way; a file size limit is reported.
  platform::installToolSignals();
  CLI::App app{
      "korvanpc: generate characters in batches, and list, export, import and print "
      "the characters stored by Kornpc02 and Kornpc01"};
  // Exactly one command is required, so a bare korvanpc throws here instead of reaching `run`
  // while it is still empty.
  app.require_subcommand(1);
  app.set_version_flag("--version", "korvanpc " KORVA_VERSION);
  std::function<int()> run;

  GenerateOptions gen;
  auto* generate = app.add_subcommand("generate", "roll new characters");
  generate->add_option("--edition", gen.edition, "2.0 (default) or 1.0")
      ->check(CLI::IsMember({"2.0", "1.0"}));
  generate->add_option("-r,--role", gen.roles,
                       "role name or menu letter; repeated, the roles take turns; ROLE=N "
                       "rolls N of it, in the order given (default: drawn for each character)");
  generate
      ->add_option("-n,--count", gen.count,
                   "how many (default 1), 1 to " + std::to_string(roster::kMostCharacters))
      ->transform(CLI::Validator(
          [](std::string& text) {
            // A number too large for any count is named as typed, not as it was cut.
            const bool digits =
                !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
            // Any number of up to 18 digits fits in 64 bits and goes on to the ordinary
            // conversion. Longer ones are refused here by returning the message.
            if (digits && text.size() > 18)
              return text + " is more than " + std::to_string(roster::kMostCharacters);
            return std::string();
          },
          "", "count"));
  // Taken as text so that seedOption decides what a seed is and words the error. `gen.seed` is
  // touched only when the option is given.
  std::string seedText;
  generate
      ->add_option("-s,--seed", seedText,
                   "seed of the run, 0 to " + std::to_string(roster::kLargestSeed) +
                       " (default: chosen and shown); a character's own seed alone gives it again")
      ->each([&](const std::string& text) { gen.seed = seedOption(text); });
  outputOptions(*generate, gen.out);
  // expected(0, 1) lets --save stand alone or be followed by a file name.
  generate
      ->add_option("--save", gen.save,
                   "append them to this data file (default: the edition's data file on the data "
                   "drive of Korva.cfg, or in this folder)")
      ->expected(0, 1)
      ->default_str("");
  generate->add_flag("--no-names", gen.noNames, "leave the names blank");
  generate->add_option("--data", gen.data, "the data file --save appends to");
  generate->add_flag("--allow-duplicates", gen.allowDuplicates,
                     "save characters the data file already holds");
  generate->callback([&] { run = [&] { return generateCommand(gen, std::cout, std::cerr); }; });
  // edit, reroll, delete, and generate's --set and --note.
  RosterCli roster(app, *generate, gen, run);

  FileOptions listFile;
  SelectOptions listSelect;
  auto* list = app.add_subcommand("list", "record number, role and name of stored characters");
  fileOptions(*list, listFile, true);
  selectOptions(*list, listSelect, true);
  // Kept apart from outputOptions, as list offers just two formats and no output file.
  list->add_option("--format", listSelect.listFormat,
                   "text (default) or json (record, role, name, seed and notes, for scripts)")
      ->check(CLI::IsMember({"text", "json"}));
  list->callback([&] {
    recordFirst(listFile, listSelect);
    run = [&] { return listCommand(listFile, listSelect, std::cout); };
  });

  FileOptions exportFile;
  SelectOptions exportSelect;
  OutputOptions exportOut;
  auto* exporting = app.add_subcommand("export", "write stored characters in a format");
  fileOptions(*exporting, exportFile, true);
  selectOptions(*exporting, exportSelect, true);
  outputOptions(*exporting, exportOut);
  exporting->callback([&] {
    // Belongs in the callback, which runs after the positionals are filled in and before the
    // command uses them.
    recordFirst(exportFile, exportSelect);
    run = [&] { return exportCommand(exportFile, exportSelect, exportOut, std::cout); };
  });

  FileOptions importFile;
  std::vector<std::string> importFiles;
  bool allowDuplicates = false;
  auto* importing = app.add_subcommand("import", "append the characters of a JSON export");
  // fileOptions is not used here because import's bare words share one list, sorted out in the
  // callback below.
  importing->add_option("--edition", importFile.edition, "2.0 or 1.0 (default: from the name)");
  importing
      ->add_option("files", importFiles,
                   "[DATAFILE] FILE.json: the data file (default as for list) and a JSON file "
                   "written by export --format json, read one entry at a time (an entry larger "
                   "than any character, 1 MB or 20,000 values, is refused)")
      ->expected(1, 2)
      ->required();
  importing->add_option("--data", importFile.dataOption, "data file, as DATAFILE");
  importing->add_flag("--allow-duplicates", allowDuplicates,
                      "import characters the data file already holds");
  importing->callback([&] {
    // With two words the first is the data file; with one, the data file is left unset. The JSON
    // file is the last word either way, hence back().
    if (importFiles.size() == 2) importFile.dataFile = importFiles[0];
    run = [&] { return importCommand(importFile, importFiles.back(), allowDuplicates, std::cerr); };
  });

  FileOptions printFile;
  SelectOptions printSelect;
  auto* printing = app.add_subcommand(
      "print", "print stored characters through the printer forms, as the programs do");
  fileOptions(*printing, printFile, true);
  selectOptions(*printing, printSelect, true);
  printing->callback([&] {
    recordFirst(printFile, printSelect);
    run = [&] { return printCommand(printFile, printSelect, std::cerr); };
  });

  // Stays 1 when an exception keeps `run` from returning, so the two handlers that only report
  // need not set it.
  int status = 1;
  try {
    std::vector<std::string> args = dashesEndOptions(app, argc, argv);
    // This overload of parse takes its arguments from the back of the vector, so they have to be
    // handed over in reverse.
    std::reverse(args.begin(), args.end());
    app.parse(args);
    status = run();
  } catch (const CLI::ParseError& e) {
    status = commandLineFault(app, e, argc, argv);
  } catch (const roster::Error& e) {
    report(e.what());
  } catch (const formats::FormatError& e) {
    report(e.what());
  }
  // What was printed must have arrived (a full disk, /dev/full, a closed pipe): no failed write
  // is reported as success.
  // A command that failed has said why already.
  if (status == 0 && !platform::standardOutputWritten("korvanpc")) return 1;
  return status;
}

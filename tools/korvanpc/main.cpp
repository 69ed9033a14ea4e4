// korvanpc: batch generation with seeds and names, and the export, import, listing and printing
// of stored characters, on the programs' own data files. The command table is below; the
// commands are in commands.cpp.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>

#include "commands.h"
#include "data_store.h"
#include "formats/character.h"
#include "platform/pending_undo.h"

namespace {

using namespace korvanpc;

void fileOptions(CLI::App& cmd, FileOptions& f, bool dataFileArgument) {
  cmd.add_option("--edition", f.edition, "2.0 or 1.0 (default: from the data file's name, or 2.0)");
  if (dataFileArgument)
    cmd.add_option("datafile", f.dataFile,
                   "data file (default: Kornpc02.dat or Kornpc01.dat in this folder)");
}

void selectOptions(CLI::App& cmd, SelectOptions& s, bool records) {
  if (records)
    cmd.add_option("records", s.records, "record numbers (default: every stored character)");
  cmd.add_option("--role", s.role, "only this role (name or menu letter)");
  cmd.add_option("--name", s.name, "only names containing this text (any letter case)");
  cmd.add_option("--sort", s.sort, "role, name or record (default: role for list, else record)")
      ->check(CLI::IsMember({"role", "name", "record"}));
}

void outputOptions(CLI::App& cmd, OutputOptions& o) {
  cmd.add_option("--format", o.format,
                 "text (default), markdown, json, csv, html or pdf (pdf to a file)")
      ->check(CLI::IsMember({"text", "markdown", "json", "csv", "html", "pdf"}));
  cmd.add_option("--output", o.output,
                 "file to write (default: standard output); its ending (.txt, .md, .json, "
                 ".csv, .html, .pdf) gives the format when --format is not given");
  cmd.add_option("--layout", o.layout,
                 "pdf and html: sheet (default, one character a page) or card (four a page)")
      ->check(CLI::IsMember({"sheet", "card"}));
  cmd.add_option("--paper", o.paper,
                 "pdf and html: a4 or letter (default: the system's paper size, else a4)")
      ->transform(CLI::IsMember({"a4", "letter"}, CLI::ignore_case));
}

// Without a data file the first record number lands in the data file's place.
void recordFirst(FileOptions& f, SelectOptions& s) {
  if (f.dataFile.empty() || f.dataFile.find_first_not_of("0123456789") != std::string::npos ||
      std::filesystem::exists(f.dataFile))
    return;
  s.records.insert(s.records.begin(), std::stoi(f.dataFile));
  f.dataFile.clear();
}

}  // namespace

int main(int argc, char** argv) {
  // Ctrl+C and the like remove what a command has under way; a file size limit is reported.
  platform::installToolSignals();
  CLI::App app{
      "korvanpc: generate characters in batches, and list, export, import and print "
      "the characters stored by Kornpc02 and Kornpc01"};
  app.require_subcommand(1);
  app.set_version_flag("--version", "korvanpc " KORVA_VERSION);
  std::function<int()> run;

  GenerateOptions gen;
  auto* generate = app.add_subcommand("generate", "roll new characters");
  generate->add_option("--edition", gen.edition, "2.0 (default) or 1.0")
      ->check(CLI::IsMember({"2.0", "1.0"}));
  generate->add_option("--role", gen.roles,
                       "role name or menu letter; repeated, the roles take turns "
                       "(default: drawn for each character)");
  generate->add_option("--count", gen.count, "how many (default 1)");
  generate->add_option("--seed", gen.seed, "seed of the run (default: chosen and shown)");
  outputOptions(*generate, gen.out);
  generate->add_option("--save", gen.save, "append them to this data file (default: here)")
      ->expected(0, 1)
      ->default_str("");
  generate->add_flag("--no-names", gen.noNames, "leave the names blank");
  generate->callback([&] { run = [&] { return generateCommand(gen, std::cout, std::cerr); }; });

  FileOptions listFile;
  SelectOptions listSelect;
  auto* list = app.add_subcommand("list", "record number, role and name of stored characters");
  fileOptions(*list, listFile, true);
  selectOptions(*list, listSelect, false);
  list->callback([&] { run = [&] { return listCommand(listFile, listSelect, std::cout); }; });

  FileOptions exportFile;
  SelectOptions exportSelect;
  OutputOptions exportOut;
  auto* exporting = app.add_subcommand("export", "write stored characters in a format");
  fileOptions(*exporting, exportFile, true);
  selectOptions(*exporting, exportSelect, true);
  outputOptions(*exporting, exportOut);
  exporting->callback([&] {
    recordFirst(exportFile, exportSelect);
    run = [&] { return exportCommand(exportFile, exportSelect, exportOut, std::cout); };
  });

  FileOptions importFile;
  std::string jsonFile;
  auto* importing = app.add_subcommand("import", "append the characters of a JSON export");
  importing->add_option("--edition", importFile.edition, "2.0 or 1.0 (default: from the name)");
  importing->add_option("datafile", importFile.dataFile, "data file")->required();
  importing->add_option("json", jsonFile, "JSON file written by export --format json")->required();
  importing->callback(
      [&] { run = [&] { return importCommand(importFile, jsonFile, std::cerr); }; });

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

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int status = app.exit(e);
    return status == 0 ? 0 : 2;
  }
  try {
    return run();
  } catch (const ToolError& e) {
    std::cerr << "korvanpc: " << e.what() << "\n";
  } catch (const formats::FormatError& e) {
    std::cerr << "korvanpc: " << e.what() << "\n";
  }
  return 1;
}

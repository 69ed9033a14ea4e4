// The tool's commands, each given its parsed options. They return the exit status; a ToolError
// (bad input, a fault) is reported by the caller with status 1.
#pragma once
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tool_edition.h"

namespace engine {
struct Edition;
}

namespace korvanpc {

struct FileOptions {
  std::string edition;       // "" : from the data file's name, else 2.0
  std::string dataFile;      // "" : the edition's data file on the data drive (or here)
  std::string dataOption{};  // --data, the same as dataFile
};

struct SelectOptions {
  std::vector<std::string> records;  // record numbers and ranges ("3", "5-8")
  std::string role;
  std::string name;
  std::string sort;        // "role", "name", "record"
  std::string search;      // --search (roster_commands.h)
  std::string listFormat;  // list --format: "text" or "json"
};

struct OutputOptions {
  std::string format;  // "" : from the output file's name, else text
  std::string output;  // "" : standard output
  std::string layout;  // the page formats' "sheet" (default), "card", "mini" or "roster"
  std::string paper;   // "a4" or "letter"; "" : the system's paper size
  bool quiet = false;  // no progress line (progress.h)
  // pdf and html without the notes
  bool noNotes = false;
};

struct GenerateOptions {
  std::string edition = "2.0";
  std::vector<std::string> roles;
  long long count = 1;
  std::optional<std::uint64_t> seed;
  OutputOptions out;
  std::optional<std::string> save;  // set: append; "" : --data, else the edition's data file
  std::string data;                 // --data
  bool noNames = false;
  std::vector<std::string> pins;   // --set FIELD=VALUE
  std::vector<std::string> notes;  // --note TEXT
  bool allowDuplicates = false;    // save characters the data file already holds
};

int generateCommand(const GenerateOptions& o, std::ostream& out, std::ostream& err);
// A role text for comparing: small letters, no blanks.
std::string foldedRole(std::string_view role);
// The role a --role stands for: a role of the edition by name or menu letter, otherwise the
// text itself, so that a role edited on a sheet is found too.
std::string wantedRole(const ToolEdition& e, const std::string& text);
bool allDigits(std::string_view text);
// "7" or "3-9" as first and last record; nullopt for anything else.
std::optional<std::pair<int, int>> recordRange(std::string_view text);

int listCommand(const FileOptions& f, const SelectOptions& s, std::ostream& out);
int exportCommand(const FileOptions& f, const SelectOptions& s, const OutputOptions& o,
                  std::ostream& out);
int importCommand(const FileOptions& f, const std::string& jsonFile, bool allowDuplicates,
                  std::ostream& err);
int printCommand(const FileOptions& f, const SelectOptions& s, std::ostream& err);

// The data file a command names (DATAFILE, --data or the edition's own) and its edition, chosen
// as list, export and print choose it; `mustExist` refuses one that is not there.
struct DataFileChoice {
  const engine::Edition* edition;
  std::string path;
};
DataFileChoice chooseDataFile(const FileOptions& f, bool mustExist);

}  // namespace korvanpc

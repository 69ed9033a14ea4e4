// The tool's commands, each given its parsed options. They return the exit status; a ToolError
// (bad input, a fault) is reported by the caller with status 1.
#pragma once
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace korvanpc {

struct FileOptions {
  std::string edition;   // "" : from the data file's name, else 2.0
  std::string dataFile;  // "" : the edition's data file in the current folder
};

struct SelectOptions {
  std::vector<int> records;
  std::string role;
  std::string name;
  std::string sort;  // "role", "name", "record"
};

struct OutputOptions {
  std::string format = "text";
  std::string output;  // "" : standard output
  std::string layout;  // the page formats' "sheet" (default) or "card"
  std::string paper;   // "a4" or "letter"; "" : the system's paper size
};

struct GenerateOptions {
  std::string edition = "2.0";
  std::vector<std::string> roles;
  long long count = 1;
  std::optional<std::uint64_t> seed;
  OutputOptions out;
  std::optional<std::string> save;  // set: append; "" : the edition's data file here
  bool noNames = false;
};

int generateCommand(const GenerateOptions& o, std::ostream& out, std::ostream& err);
int listCommand(const FileOptions& f, const SelectOptions& s, std::ostream& out);
int exportCommand(const FileOptions& f, const SelectOptions& s, const OutputOptions& o,
                  std::ostream& out);
int importCommand(const FileOptions& f, const std::string& jsonFile, std::ostream& err);
int printCommand(const FileOptions& f, const SelectOptions& s, std::ostream& err);

}  // namespace korvanpc

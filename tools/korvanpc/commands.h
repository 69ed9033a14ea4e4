// The tool's commands, each given its parsed options, over the roster library. They return the
// exit status and write the tool's messages; a roster::Error (bad input, a fault) is reported
// by the caller with status 1.
#pragma once
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "roster/data_files.h"
#include "roster/generate.h"
#include "roster/output.h"
#include "roster/selection.h"

namespace korvanpc {

using FileOptions = roster::FileRequest;
using OutputOptions = roster::OutputRequest;

struct SelectOptions : roster::Selection {
  std::string listFormat;  // list --format: "text" or "json"
};

struct GenerateOptions : roster::GenerateRequest {
  std::optional<std::uint64_t> seed;
  bool noNames = false;
};

// Which stored characters a change command works on: record numbers and ranges, or every
// character matching --role, --name and --search; a first argument that is no record number
// or range is the data file.
struct ChangeOptions {
  // The names stored there (one for all records or one each); a different one changes nothing.
  std::vector<std::string> expectNames;
  FileOptions file;
  std::vector<std::string> args;  // [DATAFILE] RECORD...
  std::string role, name, search;
  bool dryRun = false;
};

struct EditOptions {
  ChangeOptions change;
  std::vector<std::string> pins;
  std::vector<std::string> notes;
};

struct RerollOptions {
  ChangeOptions change;
  std::string section;
  std::optional<std::uint64_t> seed;
};

struct DeleteOptions {
  ChangeOptions change;
  bool yes = false;
};

// The exit status of a command whose change stands although the system could not confirm it
// reached the disk (a flush after the write failed).
inline constexpr int kNotConfirmed = 3;

int generateCommand(const GenerateOptions& o, std::ostream& out, std::ostream& err);
int listCommand(const FileOptions& f, const SelectOptions& s, std::ostream& out);
int exportCommand(const FileOptions& f, const SelectOptions& s, const OutputOptions& o,
                  std::ostream& out);
int importCommand(const FileOptions& f, const std::string& jsonFile, bool allowDuplicates,
                  std::ostream& err);
int printCommand(const FileOptions& f, const SelectOptions& s, std::ostream& err);
int editCommand(const EditOptions& o, std::ostream& out, std::ostream& err);
int rerollCommand(const RerollOptions& o, std::ostream& out, std::ostream& err);
// `ask`: standard input and error are a terminal, so a deletion without a guard can be asked.
int deleteCommand(const DeleteOptions& o, bool ask, std::istream& in, std::ostream& out,
                  std::ostream& err);

}  // namespace korvanpc

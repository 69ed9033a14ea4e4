// The commands that change what is stored (edit, reroll, delete), the search over stored
// characters, and generate's counts per role, fixed fields and notes.
#pragma once
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "commands.h"
#include "formats/character.h"
#include "pins.h"
#include "tool_edition.h"

namespace korvanpc {

// Which stored characters a change command works on: record numbers and ranges ("3", "5-8"),
// or every character matching --role, --name and --search.
struct RosterSelect {
  std::vector<std::string> args;  // [DATAFILE] RECORD...
  std::string role, name, search;
};

struct ChangeOptions {
  FileOptions file;
  RosterSelect select;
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
  std::vector<std::string> expectNames;  // one for all records or one per record
  bool yes = false;
};

int editCommand(const EditOptions& o, std::ostream& out, std::ostream& err);
int rerollCommand(const RerollOptions& o, std::ostream& out, std::ostream& err);
// `ask`: standard input and error are a terminal, so a deletion without a guard can be asked.
int deleteCommand(const DeleteOptions& o, bool ask, std::istream& in, std::ostream& out,
                  std::ostream& err);

// The sections reroll takes.
inline constexpr std::string_view kSections[] = {"stats",       "skills", "cyberware",
                                                 "personality", "weapon", "name"};

// The roles of a generate run: "--role solo=3 --role netrunner=2" three Solos then two
// Netrunners; roles without counts take turns over `count` characters. Throws ToolError for a
// role the edition lacks, a count below 1, or counts mixed with --count or with roles
// without one.
struct RolePlan {
  std::vector<const generation::RoleEntry*> roles;
  std::vector<long long> counts;  // empty: the roles take turns
  long long total = 0;
  const generation::RoleEntry* roleAt(long long index) const;
};
RolePlan planRoles(const ToolEdition& e, const std::vector<std::string>& roles, long long count);

// Pins and notes of generate put into a rolled character.
void finishGenerated(formats::Character& c, const std::vector<Pin>& pins,
                     const std::vector<std::string>& notes);

// The character's name, role, notes, weapon or cyberware contains the text, letter case and
// accents ignored; an empty text matches every character.
bool matchesSearch(const formats::Character& c, std::string_view text);

// "record 3, --role solo, --search vipers", for the message of a selection that matched nothing.
std::string selectorWords(const std::vector<std::string>& records, const std::string& role,
                          const std::string& name, const std::string& search);

// list --format json: record number, role, name, seed (null: stored characters have none) and
// the notes lines up to the last one used, one character at a time.
class ListJson {
 public:
  explicit ListJson(std::ostream& out) : out_(out) {}
  void write(int record, const formats::Character& c);
  void end();

 private:
  std::ostream& out_;
  bool first_ = true;
};

// Letter case and the accents of Latin letters taken off, for matching.
std::string searchFolded(std::string_view utf8);

}  // namespace korvanpc

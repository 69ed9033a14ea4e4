// One edition as the tool sees it: the program's edition, its generation tables and the
// formats' view, chosen by version or by a data file's name.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/character.h"
#include "generation/generation_edition.h"
#include "shell/program_edition.h"

namespace korvanpc {

struct ToolEdition {
  const shell::ProgramEdition& program;
  const formats::FormatEdition& format;
  const generation::GenerationEdition& generation() const { return program.generation; }
  std::string_view dataFile() const { return program.storage.dataFile; }
};

const ToolEdition& toolEdition20();
const ToolEdition& toolEdition10();
// "2.0" or "1.0"; nullptr otherwise.
const ToolEdition* editionNamed(std::string_view version);
// The edition whose data file name ("Kornpc02.dat", any letter case) the path ends in.
const ToolEdition* editionOfFile(const std::string& path);

// The generation roles of an edition (the retrieve entry left out).
std::vector<const generation::RoleEntry*> rolesOf(const ToolEdition& e);
// A role by name (letter case and blanks ignored) or by its menu letter; nullptr when none.
const generation::RoleEntry* findRole(const ToolEdition& e, std::string_view text);
// "Cop, Corporate, ..." for messages.
std::string roleNames(const ToolEdition& e);

}  // namespace korvanpc

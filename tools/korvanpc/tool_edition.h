// The editions as the tool sees them (the engine's, chosen by version or by a data file's name)
// and the role look-up.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/edition.h"
#include "generation/generation_edition.h"

namespace korvanpc {

using ToolEdition = engine::Edition;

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

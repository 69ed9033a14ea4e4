// The editions as a front end names them (by version or by a data file's name) and the role
// look-up.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/edition.h"
#include "generation/generation_edition.h"

namespace roster {

using Edition = engine::Edition;

// "2.0" or "1.0"; nullptr otherwise.
const Edition* editionNamed(std::string_view version);
// The same; throws Error naming the editions for anything else.
const Edition& editionOrFail(const std::string& version);
// The edition whose data file name ("Kornpc02.dat", any letter case) the path ends in.
const Edition* editionOfFile(const std::string& path);

// The generation roles of an edition (the retrieve entry left out).
std::vector<const generation::RoleEntry*> rolesOf(const Edition& e);
// A role by name (letter case and blanks ignored) or by its menu letter; nullptr when none.
const generation::RoleEntry* findRole(const Edition& e, std::string_view text);
// "Cop, Corporate, ..." for messages.
std::string roleNames(const Edition& e);

// A role text for comparing: small letters, no blanks.
std::string foldedRole(std::string_view role);
// The role a selector stands for, folded: a role of the edition by name or menu letter,
// otherwise the text itself, so that a role edited on a sheet is found too.
std::string wantedRole(const Edition& e, const std::string& text);

}  // namespace roster

// The two editions and the role look-up.
#include "roster/editions.h"

#include <cctype>
#include <filesystem>

#include "roster/error.h"
#include "text/utf8.h"

namespace roster {

const Edition* editionNamed(std::string_view version) {
  for (const Edition* e : engine::allEditions())
    if (e->format.version == version) return e;
  return nullptr;
}

const Edition& editionOrFail(const std::string& version) {
  const Edition* e = editionNamed(version);
  if (!e) throw Error("unknown edition \"" + version + "\"; the editions are 2.0 and 1.0");
  return *e;
}

// Only the last part of the path is compared, folded as role names are: "old/KORNPC02.DAT" becomes
// "kornpc02.dat".
const Edition* editionOfFile(const std::string& path) {
  const std::string name = foldedRole(std::filesystem::path(path).filename().string());
  for (const Edition* e : engine::allEditions())
    if (foldedRole(e->storage.dataFile) == name) return e;
  return nullptr;
}

// The pointers lead into the edition's own role table, in its order; nothing is copied.
std::vector<const generation::RoleEntry*> rolesOf(const Edition& e) {
  std::vector<const generation::RoleEntry*> roles;
  for (const generation::RoleEntry& r : e.generation.roles)
    if (r.letter != e.generation.retrieveLetter) roles.push_back(&r);
  return roles;
}

const generation::RoleEntry* findRole(const Edition& e, std::string_view text) {
  const std::string wanted = foldedRole(text);
  for (const generation::RoleEntry* r : rolesOf(e)) {
    // The text is already in small letters, so the menu letter is lowered to match: " S " folds to
    // "s". The cast keeps std::tolower defined for a negative char. A longer text can match by
    // name only.
    if (wanted.size() == 1 && wanted[0] == std::tolower(static_cast<unsigned char>(r->letter)))
      return r;
    if (foldedRole(r->name) == wanted) return r;
  }
  return nullptr;
}

std::string roleNames(const Edition& e) {
  std::string out;
  for (const generation::RoleEntry* r : rolesOf(e)) {
    if (!out.empty()) out += ", ";
    out += r->name;
  }
  return out;
}

std::string foldedRole(std::string_view role) {
  std::string out;
  for (char c : text::lowerCase(role))
    if (c != ' ') out += c;
  return out;
}

std::string wantedRole(const Edition& e, const std::string& text) {
  // A menu letter becomes the full folded name, so the result can be compared directly with the
  // foldedRole of a character's role.
  if (const generation::RoleEntry* r = findRole(e, text)) return foldedRole(r->name);
  return foldedRole(text);
}

}  // namespace roster

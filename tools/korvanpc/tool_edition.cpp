// The two editions and the role look-up.
#include "tool_edition.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace korvanpc {
namespace {

// Both sides of each file-name or role-name comparison below pass through here, so " Cop " and
// "cop" meet as "cop". Only the space character is dropped, not tabs; the unsigned char cast keeps
// std::tolower defined for negative chars.
std::string folded(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

const ToolEdition& toolEdition20() {
  return engine::kEdition20;
}

const ToolEdition& toolEdition10() {
  return engine::kEdition10;
}

const ToolEdition* editionNamed(std::string_view version) {
  for (const ToolEdition* e : engine::allEditions())
    if (e->format.version == version) return e;
  return nullptr;
}

const ToolEdition* editionOfFile(const std::string& path) {
  // Directories are cut off first, so only the last path component decides the edition.
  const std::string name = folded(std::filesystem::path(path).filename().string());
  for (const ToolEdition* e : engine::allEditions())
    if (folded(e->storage.dataFile) == name) return e;
  return nullptr;
}

// The pointers refer to entries held by the edition, so they outlive the returned vector but not
// the edition.
std::vector<const generation::RoleEntry*> rolesOf(const ToolEdition& e) {
  std::vector<const generation::RoleEntry*> roles;
  for (const generation::RoleEntry& r : e.generation.roles)
    if (r.letter != e.generation.retrieveLetter) roles.push_back(&r);
  return roles;
}

const generation::RoleEntry* findRole(const ToolEdition& e, std::string_view text) {
  const std::string wanted = folded(text);
  for (const generation::RoleEntry* r : rolesOf(e)) {
    // A single character left after folding is tried as a menu letter, then still compared as a
    // name; the first matching role in edition order wins.
    if (wanted.size() == 1 && wanted[0] == std::tolower(static_cast<unsigned char>(r->letter)))
      return r;
    if (folded(r->name) == wanted) return r;
  }
  return nullptr;
}

std::string roleNames(const ToolEdition& e) {
  std::string out;
  for (const generation::RoleEntry* r : rolesOf(e)) {
    if (!out.empty()) out += ", ";
    out += r->name;
  }
  return out;
}

}  // namespace korvanpc

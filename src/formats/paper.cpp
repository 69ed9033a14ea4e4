// The system's paper size, found where paperconf looks for it.
#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "formats/writer.h"

namespace formats {
namespace {

// The first word of the first line that is not a comment.
std::string firstWord(std::string_view text) {
  std::istringstream lines{std::string(text)};
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string word;
    // A blank line gives no word and is passed over like a comment; a "#" later in the line does
    // no harm, so "letter # tray 2" gives "letter".
    if (words >> word && word[0] != '#') return word;
  }
  return "";
}

// An unknown name becomes A4 here, so a source that names a paper ends the search even when the
// name means nothing.
const Paper& named(std::string_view name) {
  const Paper* p = paperNamed(name);
  return p ? *p : kA4;
}

}  // namespace

// The first source with something to say wins: papersize, then the file's text, then the locale.
// An empty papersize, or a file of blanks and comments, falls through to the next.
const Paper& paperFromSettings(std::optional<std::string_view> papersize,
                               std::optional<std::string_view> papersizeFile,
                               std::optional<std::pair<int, int>> localeSizeMm) {
  if (papersize && !papersize->empty()) return named(*papersize);
  if (papersizeFile) {
    const std::string word = firstWord(*papersizeFile);
    if (!word.empty()) return named(word);
  }
  // US Letter in whole millimetres; a locale with any other size gets A4.
  if (localeSizeMm && localeSizeMm->first == 216 && localeSizeMm->second == 279) return kLetter;
  return kA4;
}

const Paper& systemPaper() {
  std::optional<std::string_view> papersize;
  if (const char* v = std::getenv("PAPERSIZE")) papersize = v;
  std::optional<std::string> file;
  const char* conf = std::getenv("PAPERCONF");
  // An empty PAPERCONF counts as unset. If the file does not open, `file` stays empty and the
  // locale decides.
  if (std::ifstream in(conf && *conf ? conf : "/etc/papersize"); in) {
    std::ostringstream text;
    text << in.rdbuf();
    file = text.str();
  }
  std::optional<std::pair<int, int>> localeSize;
  // Takes the paper category from the environment without changing the program's own locale; null,
  // when that locale is not installed, leaves the size unset.
  if (locale_t loc = newlocale(LC_PAPER_MASK, "", nullptr)) {
    // glibc gives each size as a number in the pointer's place.
    const auto width = reinterpret_cast<std::intptr_t>(nl_langinfo_l(_NL_PAPER_WIDTH, loc));
    const auto height = reinterpret_cast<std::intptr_t>(nl_langinfo_l(_NL_PAPER_HEIGHT, loc));
    localeSize = {static_cast<int>(width), static_cast<int>(height)};
    freelocale(loc);
  }
  return paperFromSettings(papersize, file ? std::optional<std::string_view>(*file) : std::nullopt,
                           localeSize);
}

}  // namespace formats

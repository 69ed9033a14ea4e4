// The name generator.
#include "names.h"

#include "formats/groups.h"

namespace korvanpc {

// The texts of data/names/*.txt, put here by the build.
extern const std::string_view kGivenMale;
extern const std::string_view kGivenFemale;
extern const std::string_view kFamily;
extern const std::string_view kHandles;

namespace {

// The lines of a list that are neither empty nor comments.
std::vector<std::string_view> entriesOf(std::string_view text) {
  // The entries are views into text and copy nothing, so they hold only as long as the characters
  // behind text do.
  std::vector<std::string_view> out;
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    // A last line without a newline empties text here, so it is still taken before the loop ends.
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    if (!line.empty() && line.front() != '#') out.push_back(line);
  }
  return out;
}

std::string_view pick(generation::RandomSource& random, const std::vector<std::string_view>& list) {
  return list[static_cast<size_t>(random.below(static_cast<int>(list.size())))];
}

}  // namespace

const NameLists& nameLists() {
  static const NameLists lists{entriesOf(kGivenMale), entriesOf(kGivenFemale), entriesOf(kFamily),
                               entriesOf(kHandles)};
  return lists;
}

std::string drawName(generation::RandomSource& random, std::string_view sex, size_t maxLength) {
  const NameLists& lists = nameLists();
  const bool male = sex == "M" || (sex != "F" && random.below(2) == 0);
  // Every part is drawn whatever the shape, so the draws per name are always the same.
  const std::string given(pick(random, male ? lists.male : lists.female));
  const std::string family(pick(random, lists.family));
  const std::string handle(pick(random, lists.handles));
  const int shape = random.below(100);
  std::vector<std::string> choices;
  if (shape < 25) choices.push_back(given + " \"" + handle + "\" " + family);
  if (shape >= 85) choices.push_back(handle);
  choices.push_back(given + " " + family);
  choices.push_back(given);
  for (const std::string& name : choices)
    if (formats::codePoints(name) <= maxLength) return name;
  return given.substr(0, maxLength);
}

}  // namespace korvanpc

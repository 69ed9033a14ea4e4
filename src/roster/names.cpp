// The name generator and the record of the names a batch has given.
#include "roster/names.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "formats/groups.h"

namespace roster {

// The texts of data/names/, put here by the build: one entry per culture, and the handles.
struct CultureText {
  // name is used as it stands; the other three are whole lists, one entry a line, which entriesOf
  // splits.
  std::string_view name, male, female, family;
};
// The array is declared without a size, so kCultureCount is the only bound a loop over it has.
extern const CultureText kCultureTexts[];
extern const size_t kCultureCount;
extern const std::string_view kHandles;

namespace {

// The lines of a list that are neither empty nor comments.
std::vector<std::string_view> entriesOf(std::string_view text) {
  // The entries are views into the given text, not copies, so that text has to outlive them; the
  // compiled-in lists do.
  std::vector<std::string_view> out;
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    // The last line may lack its newline. Without the test, npos + 1 would wrap to 0 and the same
    // text would be read again without end.
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    // Only the end of a line is trimmed, so a "#" after a leading blank is an entry, not a
    // comment.
    if (!line.empty() && line.front() != '#') out.push_back(line);
  }
  return out;
}

// A position in a list of n entries. The size passes through int, so a list has to stay within its
// range.
size_t below(generation::RandomSource& random, size_t n) {
  return static_cast<size_t>(random.below(static_cast<int>(n)));
}

bool isMale(const NameDraw& d, std::string_view sex) {
  return sex == "M" || (sex != "F" && d.male2);
}

// These bounds must agree with the shapes nameOf tests, since fresh and take rely on them to know
// whether a handle counts.
bool usesHandle(const NameDraw& d) {
  return d.shape < 25 || d.shape >= 85;
}

}  // namespace

const NameLists& nameLists() {
  // Built on the first call and kept for the rest of the run, so references and views into the
  // lists stay valid.
  static const NameLists lists = [] {
    NameLists l;
    for (size_t i = 0; i < kCultureCount; ++i) {
      const CultureText& t = kCultureTexts[i];
      l.cultures.push_back({t.name, entriesOf(t.male), entriesOf(t.female), entriesOf(t.family)});
    }
    l.handles = entriesOf(kHandles);
    return l;
  }();
  return lists;
}

// The order of the draws decides which name a seed gives: moving, adding or dropping one changes
// the names of existing seeds. Positions are drawn within the culture just chosen, so the culture
// has to come first.
NameDraw drawNameParts(generation::RandomSource& random) {
  const NameLists& lists = nameLists();
  NameDraw d;
  d.culture = below(random, lists.cultures.size());
  const Culture& c = lists.cultures[d.culture];
  d.male2 = random.below(2) == 0;
  d.male = below(random, c.male.size());
  d.female = below(random, c.female.size());
  d.family = below(random, c.family.size());
  d.handle = below(random, lists.handles.size());
  d.shape = random.below(100);
  return d;
}

std::string nameOf(const NameDraw& d, std::string_view sex, size_t maxLength) {
  const NameLists& lists = nameLists();
  const Culture& c = lists.cultures[d.culture];
  const std::string given(isMale(d, sex) ? c.male[d.male] : c.female[d.female]);
  const std::string family(c.family[d.family]);
  const std::string handle(lists.handles[d.handle]);
  // Candidates from the preferred one to shorter ones; the first that fits is taken. With shape
  // 10, Anna "Ghost" Li has 15 characters, so a maxLength of 12 falls back to Anna Li with 7.
  std::vector<std::string> choices;
  if (d.shape < 25) choices.push_back(given + " \"" + handle + "\" " + family);
  if (d.shape >= 85) choices.push_back(handle);
  choices.push_back(given + " " + family);
  choices.push_back(given);
  for (const std::string& name : choices)
    if (formats::codePoints(name) <= maxLength) return name;
  return given.substr(0, maxLength);
}

std::string drawName(generation::RandomSource& random, std::string_view sex, size_t maxLength) {
  return nameOf(drawNameParts(random), sex, maxLength);
}

namespace {

// Every entry of the lists as a number among the different texts of its kind (given names of
// either sex and any culture, family names, handles): the same text is the same number
// wherever it stands.
struct TextNumbers {
  // Laid out like the culture's lists, so a position from a NameDraw finds the number of its text
  // here.
  struct OfCulture {
    std::vector<size_t> male, female, family;
  };
  std::vector<OfCulture> cultures;
  std::vector<size_t> handles;
  size_t given = 0, family = 0, handleCount = 0;  // different texts of each kind
};

const TextNumbers& textNumbers() {
  static const TextNumbers numbers = [] {
    const NameLists& lists = nameLists();
    TextNumbers n;
    std::unordered_map<std::string_view, size_t> given, family, handles;
    auto numbered = [](std::unordered_map<std::string_view, size_t>& kind,
                       const std::vector<std::string_view>& list) {
      std::vector<size_t> out;
      // emplace keeps the number of a text already there, and a new one gets the current size, so
      // numbers run from 0 without gaps. Male Alex, Sam and then female Alex, Mia give 0, 1 and 0,
      // 2.
      for (std::string_view text : list)
        out.push_back(kind.emplace(text, kind.size()).first->second);
      return out;
    };
    for (const Culture& c : lists.cultures)
      n.cultures.push_back(
          {numbered(given, c.male), numbered(given, c.female), numbered(family, c.family)});
    n.handles = numbered(handles, lists.handles);
    n.given = given.size();
    n.family = family.size();
    n.handleCount = handles.size();
    return n;
  }();
  return numbers;
}

}  // namespace

void NamesGiven::Used::add(size_t text) {
  // Starting over one short of room leaves the shortest list an entry not yet given. With room 3,
  // the first two texts are marked; a third clears both and is marked alone.
  if (count + 1 >= room) {
    // The list starts over, with this one given.
    std::fill(given.begin(), given.end(), 0);
    count = 0;
  }
  if (!given[text]) {
    given[text] = 1;
    ++count;
  }
}

NamesGiven::NamesGiven() {
  const NameLists& lists = nameLists();
  // Starts at the largest value so that the loop can only lower it to the shortest list. Male and
  // female lists share one room because their names share one set of marks.
  given_.room = family_.room = std::numeric_limits<size_t>::max();
  for (const Culture& c : lists.cultures) {
    given_.room = std::min({given_.room, c.male.size(), c.female.size()});
    family_.room = std::min(family_.room, c.family.size());
  }
  handles_.room = lists.handles.size();
  const TextNumbers& numbers = textNumbers();
  // One mark for each different text, not for each entry, as the marks are indexed by the numbers
  // of textNumbers.
  given_.given.assign(numbers.given, 0);
  family_.given.assign(numbers.family, 0);
  handles_.given.assign(numbers.handleCount, 0);
}

bool NamesGiven::fresh(const NameDraw& d) const {
  const TextNumbers& numbers = textNumbers();
  const TextNumbers::OfCulture& c = numbers.cultures[d.culture];
  // A drawn handle that the shape leaves out is ignored, so it cannot turn down a name.
  if (usesHandle(d) && handles_.has(numbers.handles[d.handle])) return false;
  if (d.shape >= 85) return true;  // a handle alone
  return !given_.has(c.male[d.male]) && !given_.has(c.female[d.female]) &&
         !family_.has(c.family[d.family]);
}

// Needs the draw and the sex that nameOf gets, so that the given name marked is the one of the sex
// used; the other drawn name stays free.
void NamesGiven::take(const NameDraw& d, std::string_view sex) {
  const TextNumbers& numbers = textNumbers();
  const TextNumbers::OfCulture& c = numbers.cultures[d.culture];
  if (usesHandle(d)) handles_.add(numbers.handles[d.handle]);
  if (d.shape >= 85) return;
  given_.add(isMale(d, sex) ? c.male[d.male] : c.female[d.female]);
  family_.add(c.family[d.family]);
}

}  // namespace roster

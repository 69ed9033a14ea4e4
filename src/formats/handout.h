// The handouts' one description (PDF and HTML alike): what each layout shows of a character,
// in which order, under which player-facing labels, and how many characters share a page.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "formats/groups.h"
#include "formats/writer.h"

namespace formats {

// A label and its value, never broken apart on the page.
struct Pair {
  std::string label;
  std::string value;
};

// A statistic's box: its name, its value and, where implants changed it, the value now.
struct StatBox {
  std::string_view label;
  std::string base;
  std::string current;  // "" when there is none or it equals the base
};

// The sections of a handout in their order; each layout shows those it has room for.
enum class Section { Statistics, BodyAndMovement, Skills, Cyberware, Personality, Gear, Notes };

struct SectionInfo {
  Section section;
  std::string_view heading;
};
inline constexpr std::array<SectionInfo, 7> kSections = {{
    {Section::Statistics, "Statistics"},
    {Section::BodyAndMovement, "Body and movement"},
    {Section::Skills, "Skills"},
    {Section::Cyberware, "Cyberware"},
    {Section::Personality, "Personality"},
    {Section::Gear, "Weapon and clothing"},
    {Section::Notes, "Notes"},
}};
// Between the items of a run: a no-break space before the dot, so that no line starts with it.
inline constexpr std::string_view kSeparator = "\xC2\xA0\xC2\xB7 ";
inline constexpr std::string_view kGmNotesHeading = "Game master's notes";

// Whether a layout shows a section: the mini card only statistics and the first skills.
bool shows(Layout layout, Section section);

// Characters on one page and the grid they sit in.
struct PageGrid {
  int columns, rows;
  int perPage() const { return columns * rows; }
};
PageGrid pageGrid(Layout layout);
// Skills the mini card shows, the first in the sheet's order.
inline constexpr size_t kMiniSkills = 6;

struct Handout {
  std::string name;            // or "(no name)"
  std::vector<Pair> identity;  // role, sex, age
  std::string origin;          // "Edition 2.0 · seed 7"
  std::array<StatBox, 9> stats;
  std::vector<Pair> move, body;  // the derived values of MOVE and of BODY
  std::array<Pair, 10> skills;   // in the sheet's order: the first five are the left column
  std::vector<size_t> best;      // the three best skills (bestSkills)
  std::vector<Labelled> cyberware, personality;
  std::vector<Pair> gear;          // weapon, clothing
  std::vector<std::string> notes;  // empty without notes
};

// The handout of a character; with options.notes false it has no notes.
Handout handoutOf(const Character& c, const WriterOptions& options);

// The items of a group, "; " between them.
std::string itemsOf(const Labelled& group);
// The items of every group, kSeparator between them: a short run of the card.
std::string runOf(const std::vector<Labelled>& groups);
// The derived values of BODY, then those of MOVE: the card's one line of them.
std::vector<Pair> bodyAndMovement(const Handout& h);
// The first note that holds text; "" for none.
std::string_view firstNote(const Handout& h);

// The indexes of the `count` best skills: the highest values, ties in the sheet's order.
std::vector<size_t> bestSkills(const Character& c, size_t count = 3);

// A text cut where its lines may break: between the pieces only (a space between each two). A
// word with a slash or a hyphen is one piece (a name such as "Vampires/Sharkbite"); with
// `bindTail` the last two words are one, so that no last line holds one short word.
std::vector<std::string_view> textPieces(std::string_view text, bool bindTail = false);

// A skill's name as a player reads it (edition 1.0's "Primary" and "Secondary" slots).
std::string skillLabel(std::string_view name);

}  // namespace formats

// Each edition's generation tables (roles, implants, skills, personality and gear), dumped
// from the tables the program uses and compared with a golden file: a change to a table shows
// as a change to the dump.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "generation/forced_dice.h"
#include "generation/generation_edition.h"
#include "platform/cp437.h"
#include "support/test_support.h"

using namespace generation;

namespace {

// Table strings are code page 437 bytes, so they are converted to UTF-8 before they reach the
// golden text.
std::string text(std::string_view bytes) {
  return cp437::toUtf8(std::string(bytes));
}

// Brings its own indent and trailing space, so callers append the value directly: band(1, 35)
// gives "  1-35 ".
std::string band(int low, int high) {
  return "  " + std::to_string(low) + "-" + std::to_string(high) + " ";
}

// The switch has no default label, so a compiler that warns about unhandled enumerators can point
// at a new effect. Until a case is added, such an effect is dumped as "[?]".
const char* effectName(ItemEffect effect) {
  switch (effect) {
    case ItemEffect::None:
      return "";
    case ItemEffect::PlugsAndProcessor:
      return "  [plugs and processor]";
    case ItemEffect::RefPlus1:
      return "  [REF +1]";
    case ItemEffect::BodyPlus2:
      return "  [BODY +2]";
  }
  return "  [?]";
}

// A body of 0 is a marker, not a score: it prints as "+2 below 8". A body of 10 with full set
// prints "[BODY 10, two arms and two legs]".
std::string plating(const PlatingOutcome& o) {
  return text(o.text) + "  [BODY " + (o.body ? std::to_string(o.body) : std::string("+2 below 8")) +
         (o.full ? ", two arms and two legs]" : "]");
}

// Collects one edition's dump in a single stream. The order of the calls in str() is the order of
// the golden file, so moving a section changes the comparison even when no table changed.
class Dump {
 public:
  explicit Dump(const GenerationEdition& e) : e_(e) {}

  // Appends to out_ without clearing it, so call it once per object; a second call would return
  // the dump twice over.
  std::string str() {
    roles();
    out_ << "Humanity dice (d6) per category:";
    // Walks the category constants as consecutive indexes, with both ends included, so their
    // numeric order matters here.
    for (int c = kBoosterware; c <= kPlugsAndProcessor; ++c) out_ << " " << e_.humanityDice[c];
    out_ << "\n";
    rows("Boosterware rows", e_.rows.booster);
    out_ << "Boosterware outcomes\n";
    // Outcomes are numbered from 1 and slot 0 is skipped; a table of size 0 or 1 prints just its
    // heading.
    for (size_t j = 1; j < e_.boosterOutcomes.size(); ++j)
      out_ << "  " << j << " " << text(e_.boosterOutcomes[j].text) << "  [REF +"
           << e_.boosterOutcomes[j].refBonus << "]\n";
    out_ << "Plating\n";
    for (const auto& b : e_.platingBands) out_ << band(b.low, b.high) << plating(b.value) << "\n";
    // Printed only for an edition that has a fixed outcome, after whatever bands it lists.
    if (e_.fixedPlating) out_ << "  always " << plating(*e_.fixedPlating) << "\n";
    limits("Arm limits", e_.rows.armLimits);
    rows("Arm rows", e_.rows.arm);
    limits("Leg limits", e_.rows.legLimits);
    rows("Leg rows", e_.rows.leg);
    texts("Limb options", e_.limbOptions);
    texts("Arm weapons", e_.armWeapons);
    texts("Leg weapons", e_.legWeapons);
    rows("Optionware rows", e_.rows.optionware);
    out_ << "Optionware items\n";
    for (const auto& b : e_.optionwareItems)
      out_ << band(b.low, b.high) << text(b.value.text) << effectName(b.value.effect) << "\n";
    rows("Cyberaudio rows", e_.rows.cyberaudio);
    texts("Cyberaudio items", e_.cyberaudioItems);
    limits("Eye limits", e_.rows.eyeLimits);
    rows("Eye rows", e_.rows.eye);
    out_ << "Eye options\n";
    // The picked value is an index into eyeOptions. An index past the end is legal and prints "(no
    // option)"; the cast to size_t sends a negative value the same way, since it becomes very
    // large.
    for (const auto& b : e_.eyePicks)
      out_ << band(b.low, b.high) << b.value << " "
           << (static_cast<size_t>(b.value) < e_.eyeOptions.size() ? text(e_.eyeOptions[b.value])
                                                                   : std::string("(no option)"))
           << "\n";
    // Unlike the other sections, this one drops its heading too when the edition has no bands.
    if (!e_.skillBands.empty()) {
      out_ << "Skill values\n";
      for (const auto& b : e_.skillBands) out_ << band(b.low, b.high) << b.value << "\n";
    }
    list("Affectations", e_.affectations);
    list("Hairstyles", e_.hairstyles);
    list("Aggressions", e_.shared.aggressions);
    list("Chief motivations", e_.shared.motivations);
    list("Dominant traits", e_.shared.traits);
    texts("Addictions", e_.shared.drugs);
    list("Clothing (empty: armour)", e_.clothing);
    texts("Armour", e_.shared.armour);
    texts("Weapon calibres", e_.shared.calibres);
    return out_.str();
  }

 private:
  void roles() {
    out_ << "Roles\n";
    for (const RoleEntry& r : e_.roles) {
      out_ << "  " << r.letter << " " << text(r.name);
      if (!r.implantChances.empty()) out_ << "  " << r.implantChances;
      if (!r.specialAbility.empty()) {
        out_ << "\n      " << text(r.specialAbility) << ":";
        // The first skill follows the colon after a space, the later ones after a comma.
        for (size_t i = 0; i < r.careerSkills.size(); ++i)
          out_ << (i ? ", " : " ") << text(r.careerSkills[i]);
      }
      out_ << "\n";
    }
  }

  // The role's entry of a role-keyed table, for every role of the edition.
  template <class T, class Show>
  void perRole(const char* title, std::span<const ForRoles<T>> table, Show show) {
    out_ << title << "\n";
    // Walks the edition's roles, not the table's entries, so a role without an entry shows up as
    // "(none)" instead of vanishing.
    for (const RoleEntry& r : e_.roles) {
      // This role appears in the roles() section but is left out of the role-keyed ones.
      if (r.letter == e_.retrieveLetter) continue;
      const T* value = forRole(table, r.name);
      out_ << "  " << text(r.name) << ": " << (value ? show(*value) : std::string("(none)"))
           << "\n";
    }
  }
  void rows(const char* title, Rows table) {
    perRole(title, table, [](std::string_view row) { return std::string(row); });
  }
  // The number becomes a string here because perRole puts the result of show and the "(none)"
  // string in one conditional expression, which needs a common type.
  void limits(const char* title, Limits table) {
    perRole(title, table, [](int limit) { return std::to_string(limit); });
  }
  // The length comes from the array type. Numbering starts at 1 and slot 0 is not dumped.
  template <size_t N>
  void list(const char* title, const std::array<std::string_view, N>& entries) {
    out_ << title << "\n";
    for (size_t i = 1; i < N; ++i)
      out_ << "  " << i << " " << (entries[i].empty() ? "(empty)" : text(entries[i])) << "\n";
  }
  void texts(const char* title, TextBands bands) {
    out_ << title << "\n";
    for (const auto& b : bands) out_ << band(b.low, b.high) << text(b.value) << "\n";
  }

  // Held by reference, so the edition must outlive the dump.
  const GenerationEdition& e_;
  std::ostringstream out_;
};

}  // namespace

TEST(Tables, EachEditionMatchesItsGoldenDump) {
  for (const GenerationEdition* e : {&kGeneration20, &kGeneration10}) {
    const std::string name =
        std::string("generation_tables_") + (e == &kGeneration20 ? "20" : "10");
    // An empty diff means a match. The failure is not fatal, so the second edition is still
    // compared after the first one differs.
    if (const std::string diff = testing_support::compareWithGoldenText(Dump(*e).str(), name);
        !diff.empty())
      ADD_FAILURE() << diff;
  }
}

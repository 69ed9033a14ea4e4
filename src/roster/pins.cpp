// Fields set by key, checked against the field table as the sheet checks them.
#include "roster/pins.h"

#include <algorithm>
#include <cctype>
#include <type_traits>

#include "editions/field_table.h"
#include "editions/typed_check.h"
#include "formats/groups.h"
#include "roster/error.h"
#include "roster/numbers.h"
#include "text/utf8.h"

namespace roster {
namespace {

// Turns FIELD=VALUE arguments into checked writes on a character. parsePins resolves each key
// against the field table and the edition before a character is needed; applyPins then looks up
// skills given by name, sets the values in argument order through setValue and has
// followStatistics move the current values. Values are reached by key through forEachValue, whose
// entries with field 0 are passed over. Changes are found by comparing the shown texts of a copy
// taken beforehand with those of the result.
constexpr std::string_view kSkillPrefix = "skills.";

// Letter case, blanks and the dots of the record's skill names ignored.
std::string folded(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '.') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The key of a field given as "skills.3" (its value) or as the table has it.
// A key as the field table spells it: letter case aside ("stats.int" is "stats.INT"), and a
// skill by its number its value.
std::string tableKey(const std::string& typed) {
  // A key that matches nothing in the table comes back as typed; parsePins then decides whether it
  // is a skill name or an error.
  std::string key = typed;
  if (!editions::findField(key))
    for (const editions::FieldEntry& e : editions::kFieldTable)
      if (text::lowerCase(e.key) == text::lowerCase(typed)) {
        key = std::string(e.key);
        break;
      }
  // "skills.3" becomes "skills.3.value", while "skills.handgun" stays as it is until applyPins has
  // a character to look the name up in.
  if (key.starts_with(kSkillPrefix) && allDigits(std::string_view(key).substr(kSkillPrefix.size())))
    return key + ".value";
  return key;
}

// Calls `each` on the value that has this key. A key that no value has calls nothing and reports
// nothing, so parsePins has to check keys first. `each` is compiled for numbers and for texts and
// must accept both.
template <class Each>
void forKey(formats::Character& c, std::string_view key, Each&& each) {
  formats::forEachValue(c, [&](const editions::FieldEntry& entry, int field, auto& value) {
    if (field > 0 && entry.key == key) each(entry, value);
  });
}

// The field a skill name names in this character: the whole name first, else the only skill
// it begins.
std::string skillKey(const formats::Character& c, const Pin& pin) {
  const std::string wanted = folded(std::string_view(pin.key).substr(kSkillPrefix.size()));
  int found = 0, starts = 0, startsAt = 0;
  std::string names;
  for (int k = 1; k <= 10; ++k) {
    const std::string name = folded(c.skills[static_cast<size_t>(k - 1)].name);
    // Of two skills with the same name the first one wins, and a whole name wins even where other
    // names begin with it.
    if (name == wanted && !found) found = k;
    // An empty text begins every name, so it is not counted. With skills Handgun and Handball,
    // "hand" counts two starts and is refused, while "handg" counts one and is taken.
    if (!wanted.empty() && name.starts_with(wanted)) {
      ++starts;
      startsAt = k;
    }
    names += (k > 1 ? ", " : "") + c.skills[static_cast<size_t>(k - 1)].name;
  }
  if (!found && starts == 1) found = startsAt;
  if (!found)
    throw Error("--set " + pin.given + ": " + (c.role.empty() ? "the character" : c.role) +
                " has no skill \"" + pin.key.substr(kSkillPrefix.size()) + "\"; its skills are " +
                names);
  return "skills." + std::to_string(found) + ".value";
}

void setValue(formats::Character& c, const Pin& pin, const std::string& key) {
  const int column = c.edition->layout.column;
  forKey(c, key, [&](const editions::FieldEntry& entry, auto& value) {
    const editions::InEdition& in = entry.in[static_cast<size_t>(column)];
    // Always throws, so the code after each call can rely on the value having passed that check.
    auto refuse = [&](const std::string& why) {
      throw PinRefused("--set " + pin.given + ": " + std::string(entry.key) + " " + why,
                       std::string(entry.key), why);
    };
    if constexpr (std::is_same_v<std::decay_t<decltype(value)>, formats::Number>) {
      const auto [low, high] = editions::numberRange(entry, in);
      const std::string range = std::to_string(low) + " to " + std::to_string(high) + " or a blank";
      // An empty value blanks the number. This has to come before front() below, which needs at
      // least one character.
      if (pin.value.empty()) {
        value.reset();
        return;
      }
      const std::string_view digits =
          std::string_view(pin.value).substr(pin.value.front() == '-' ? 1 : 0);
      // At most four digits after the sign keep std::stoi from overflowing: "12345" is refused
      // here, before any conversion.
      if (!allDigits(digits) || digits.size() > 4)
        refuse("takes " + range + ", not \"" + pin.value + "\"");
      const int number = std::stoi(pin.value);
      if (editions::typedRefusal(entry, in, number, editions::Takes::Sheet))
        refuse("takes " + range + ", not " + pin.value);
      value = number;
    } else {
      std::string text = pin.value;
      // The sheet types the letters of a choice field as capitals.
      if (!in.check.letters.empty())
        for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      const std::optional<std::string> bytes = formats::toCodePage(text);
      if (!bytes) refuse("cannot hold \"" + text + "\": a character outside the code page");
      // The width is compared with code page bytes, not with the length of the typed text, in
      // which an accented letter takes more than one byte.
      if (bytes->size() > static_cast<size_t>(in.width))
        refuse("takes at most " + std::to_string(in.width) + " characters, not " +
               std::to_string(formats::codePoints(text)));
      if (const editions::Refusal r =
              editions::typedRefusal(entry, in, std::string_view(*bytes), editions::Takes::Sheet)) {
        if (r.kind == editions::Refusal::Choice)
          refuse("takes " + editions::choicesInWords(in.check) + " or a blank, not \"" + text +
                 "\"");
        refuse("cannot hold \"" + text + "\": the sheet does not type a control character");
      }
      // The character keeps the text itself; the code page bytes serve only the checks.
      value = text;
    }
  });
}

// A blank number and an empty text both show as "", but the number 0 shows as "0", so blanking a 0
// counts as a change.
std::vector<std::pair<std::string, std::string>> shownValues(const formats::Character& c) {
  std::vector<std::pair<std::string, std::string>> all;
  formats::forEachValue(c, [&](const editions::FieldEntry& entry, int field, const auto& value) {
    if (field == 0) return;
    if constexpr (std::is_same_v<std::decay_t<decltype(value)>, formats::Number>)
      all.emplace_back(entry.key, value ? std::to_string(*value) : "");
    else
      all.emplace_back(entry.key, value);
  });
  return all;
}

}  // namespace

std::vector<Pin> parsePins(const std::vector<std::string>& args,
                           const formats::FormatEdition& edition) {
  std::vector<Pin> pins;
  for (const std::string& arg : args) {
    // The first "=" splits the argument, so "name=A=B" gives the value "A=B". The value may be
    // empty, the key may not.
    const size_t equals = arg.find('=');
    if (equals == std::string::npos || equals == 0)
      throw Error("--set " + arg + ": give FIELD=VALUE, FIELD a key of export --format json");
    Pin pin{arg, tableKey(arg.substr(0, equals)), arg.substr(equals + 1)};
    if (pin.key == "role")
      throw Error("--set " + arg + ": the role chooses the tables; give it with --role");
    const editions::FieldEntry* entry = editions::findField(pin.key);
    // A skill name can only be checked against a character, so it passes here and skillKey refuses
    // it later if need be. A further dot rules it out as a name; a skill spelled with dots is
    // given without them, as folded drops them on both sides.
    const bool skillByName = !entry && pin.key.starts_with(kSkillPrefix) &&
                             pin.key.find('.', kSkillPrefix.size()) == std::string::npos;
    if (!skillByName &&
        (!entry || entry->in[static_cast<size_t>(edition.layout.column)].width == 0))
      throw Error("--set " + arg + ": edition " + std::string(edition.version) +
                  " has no field \"" + pin.key +
                  "\"; the fields are the keys of export --format json, and "
                  "skills.NAME for a skill by its name");
    pins.push_back(std::move(pin));
  }
  return pins;
}

std::vector<Change> applyPins(formats::Character& c, const std::vector<Pin>& pins) {
  // Kept for the old statistics and for the list of changes. The pins go straight into c, so when
  // one is refused those before it are already set.
  const formats::Character before = c;
  std::array<bool, 3> keep{};
  for (const Pin& pin : pins) {
    const std::string key = pin.key.starts_with(kSkillPrefix) && !editions::findField(pin.key)
                                ? skillKey(c, pin)
                                : pin.key;
    // The order REF, EMP, BODY is that of c.current and of kStatOf in followStatistics.
    for (size_t i = 0; i < 3; ++i)
      if (key == "current." + std::string(i == 0 ? "REF" : i == 1 ? "EMP" : "BODY")) keep[i] = true;
    setValue(c, pin, key);
  }
  // Runs after the last pin, so a pinned current value is kept whether it stands before or after
  // its statistic.
  followStatistics(c, before, keep);
  return differences(before, c);
}

void followStatistics(formats::Character& c, const formats::Character& before,
                      const std::array<bool, 3>& keep) {
  // Width 0 means that the edition has no current values to move.
  if (c.edition->layout.width(editions::fieldNamed("current.REF").number) == 0) return;
  constexpr size_t kStatOf[3] = {1, 4, 8};  // REF, EMP, BODY
  for (size_t i = 0; i < 3; ++i) {
    const formats::Number& was = before.stats[kStatOf[i]];
    const formats::Number& now = c.stats[kStatOf[i]];
    formats::Number& current = c.current[i];
    // A blank on either side leaves nothing to reckon with, and an unchanged statistic leaves its
    // current value alone.
    if (keep[i] || !was || !now || !before.current[i] || *was == *now) continue;
    if (i == 1) {
      // EMP less the tenth of the humanity cost, at least 0, as a roll takes it.
      const int loss = std::max(0, *was - *before.current[i]);
      // EMP 8 with current 5 has lost 3, so a new EMP of 10 gives 7 and a new EMP of 2 gives 0. A
      // current value above the old EMP counts as no loss.
      const int x = *now - loss;
      current = std::min(x >= 1 ? x : 0, 10);
    } else {
      // The difference from the statistic is carried over: REF 6 with current 8 becomes 9 when REF
      // rises to 7.
      current = std::clamp(*before.current[i] + *now - *was, 0, 20);
    }
  }
}

void addNotes(formats::Character& c, const std::vector<std::string>& notes) {
  for (const std::string& note : notes) {
    const std::optional<std::string> bytes = formats::toCodePage(note);
    if (!bytes) throw Error("--note \"" + note + "\": a character outside the code page");
    if (editions::firstUntypedByte(*bytes) != std::string::npos)
      throw Error("--note \"" + note + "\": the sheet does not type a control character");
    if (bytes->size() > 75)
      throw Error("--note \"" + note + "\": a notes line takes at most 75 characters, not " +
                  std::to_string(formats::codePoints(note)));
    // Searched afresh for each note, so a note goes below the one just placed. A line of blanks
    // counts as empty, and a note of blanks therefore leaves its line free for the next.
    auto line = std::find_if(c.notes.begin(), c.notes.end(), [](const std::string& l) {
      return l.find_first_not_of(' ') == std::string::npos;
    });
    if (line == c.notes.end())
      throw Error("--note \"" + note + "\": the notes have no empty line left");
    *line = note;
  }
}

std::string shownValue(const formats::Character& c, const std::string& key) {
  // An unknown key gives "" too, just as a blank value does.
  for (const auto& [k, v] : shownValues(c))
    if (k == key) return v;
  return "";
}

std::vector<Change> differences(const formats::Character& before, const formats::Character& after) {
  const auto was = shownValues(before);
  const auto now = shownValues(after);
  std::vector<Change> changes;
  // Values are paired by position, not by key, so both characters must list the same fields, as
  // two of the same edition do.
  for (size_t i = 0; i < was.size() && i < now.size(); ++i)
    if (was[i].second != now[i].second)
      changes.push_back({was[i].first, was[i].second, now[i].second});
  return changes;
}

}  // namespace roster

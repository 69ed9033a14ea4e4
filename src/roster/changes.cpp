// Edit, reroll and delete of stored characters.
#include "roster/changes.h"

#include <algorithm>
#include <variant>

#include "editions/field_table.h"
#include "formats/groups.h"
#include "generation/dice.h"
#include "roster/batch.h"
#include "roster/names.h"
#include "roster/numbers.h"
#include "storage/data_file.h"
#include "text/strings.h"
#include "text/utf8.h"

namespace roster {
namespace {

// Names rerolled alone are drawn from a stream of their own, for the stored character's sex.
constexpr std::uint64_t kRerollNameStream = 0x524E414D;

// Decides by key alone which fields belong to a section. Of the skills only the keys ending in
// ".value" count, so a reroll leaves the other skill fields alone, and clothing goes with
// personality although its key lacks the prefix.
bool inSection(std::string_view section, std::string_view key) {
  if (section == "stats") return key.starts_with("stats.");
  if (section == "skills") return key.starts_with("skills.") && key.ends_with(".value");
  if (section == "cyberware") return key.starts_with("cyberware.");
  if (section == "personality") return key.starts_with("personality.") || key == "clothing";
  return key == section;  // weapon, name
}

using Value = std::variant<std::string, formats::Number>;

// The values of the section's fields taken from `from` into `to`.
void takeSection(formats::Character& to, const formats::Character& from, std::string_view section) {
  // Values are collected in one walk and handed out by position in a second. Both walks must visit
  // the same fields in the same order, so the filter has to stay identical in both; a different
  // kind of value at a position makes std::get throw.
  std::vector<Value> values;
  formats::forEachValue(from, [&](const editions::FieldEntry& entry, int field, const auto& v) {
    if (field > 0 && inSection(section, entry.key)) values.emplace_back(v);
  });
  size_t next = 0;
  formats::forEachValue(to, [&](const editions::FieldEntry& entry, int field, auto& v) {
    if (field > 0 && inSection(section, entry.key))
      v = std::get<std::decay_t<decltype(v)>>(values[next++]);
  });
}

// The current values after new implants: the bonus and loss the new roll gave its own
// statistics, on the stored ones.
void followImplants(formats::Character& c, const formats::Character& rolled) {
  // Where the layout gives current.REF no width, the character is left untouched.
  if (c.edition->layout.width(editions::fieldNamed("current.REF").number) == 0) return;
  // Positions in stats of the statistics that current[0], current[1] and current[2] belong to.
  constexpr size_t kStatOf[3] = {1, 4, 8};
  for (size_t i = 0; i < 3; ++i) {
    const formats::Number& stat = c.stats[kStatOf[i]];
    const formats::Number& rolledStat = rolled.stats[kStatOf[i]];
    const formats::Number& rolledCurrent = rolled.current[i];
    // One blank number among the three leaves the stored current value as it is.
    if (!stat || !rolledStat || !rolledCurrent) continue;
    if (i == 1) {
      // The loss of the roll is taken from the stored statistic: rolled 7 with current 4 is a loss
      // of 3, so a stored 6 gives 3. The result is held within 0 to 10.
      const int x = *stat - (*rolledStat - *rolledCurrent);
      c.current[i] = std::min(x >= 1 ? x : 0, 10);
    } else {
      // The difference is added in the same way, but the cap is 20: rolled 6 with current 8 is a
      // bonus of 2, so a stored 8 gives 10.
      c.current[i] = std::clamp(*stat + *rolledCurrent - *rolledStat, 0, 20);
    }
  }
}

// The new values of a section for its change line: the texts that are not blank.
std::string sectionWords(const formats::Character& c, std::string_view section) {
  std::string words;
  formats::forEachValue(c, [&](const editions::FieldEntry& entry, int field, const auto& v) {
    if (field == 0 || !inSection(section, entry.key)) return;
    std::string shown;
    // Numbers are labelled with the part of the key after its first dot; a blank number adds
    // nothing to the line.
    if constexpr (std::is_same_v<std::decay_t<decltype(v)>, formats::Number>) {
      if (v)
        shown = std::string(entry.key.substr(entry.key.find('.') + 1)) + " " + std::to_string(*v);
    } else {
      shown = text::trimBlanks(v);
    }
    // The label of a skill is replaced by its name. For the key "skills.12.value" and the value 5,
    // shown is "12.value 5": substr(7) starts at the number, 12 picks skills[11], and the text
    // after the last blank is the 5.
    if (section == "skills" && !shown.empty())
      shown =
          text::trimBlanks(
              c.skills[static_cast<size_t>(std::stoi(std::string(entry.key.substr(7))) - 1)].name) +
          " " + shown.substr(shown.rfind(' ') + 1);
    // The fillers of an empty slot say nothing; the plugs say what they are.
    if (entry.key == "cyberware.plugsAndProcessor" && shown == "Yes") shown = "plugs & processor";
    if (!shown.empty() && shown != "No" && !shown.starts_with("No "))
      words += (words.empty() ? "" : ", ") + shown;
  });
  return words.empty() ? "none" : words;
}

}  // namespace

namespace {

// "Solo, Vex Rook", or the role alone for a character without a name.
std::string whoWords(const formats::Character& c) {
  return text::trimBlanks(c.role) +
         (text::trimBlanks(c.name).empty() ? "" : ", " + text::trimBlanks(c.name));
}

}  // namespace

std::string recordWords(const StoredCharacter& s) {
  return "record " + std::to_string(s.ref.record) + " (" + whoWords(s.character) + ")";
}

// Gives lines such as "name blank -> Vex Rook", with commas between several changes.
std::string changeWords(const std::vector<Change>& changes) {
  std::string words;
  for (const Change& c : changes)
    words += (words.empty() ? "" : ", ") + c.key + " " + (c.before.empty() ? "blank" : c.before) +
             " -> " + (c.after.empty() ? "blank" : c.after);
  return words.empty() ? "nothing changed" : words;
}

// store_ is built from the path and edition in file_, so file_ has to be declared before it in the
// class.
Roster::Roster(const FileRequest& f, Notice notice)
    : file_(chooseFile(f, true)), store_(file_.path, file_.edition, std::move(notice)) {}

// Reads the fingerprints and decodes every record, turns the record arguments into numbers, then
// filters and reads each match again. It throws when nothing matches, so a returned list is never
// empty.
std::vector<StoredCharacter> Roster::choose(const ChangeSelection& s) {
  const std::vector<std::string>& records = s.records;
  const int count = store_.count();
  storage::DataFile& data = store_.dataFile();
  const std::vector<storage::StoredEntry> entries = data.storedEntries(count, [](int) {});
  std::vector<formats::Character> all;
  store_.forEachRecord(
      [&](int n, const editions::WorkingRecord& fields) { all.push_back(decoded(n, fields)); });
  // Fingerprints and contents come from two separate readings, and differing counts show that the
  // file changed between them. A selected record altered without a change of count is caught by
  // readIf further down.
  if (entries.size() != all.size()) changedWhileRead();
  std::vector<int> chosen;
  for (const std::string& r : records) {
    const auto range = recordRange(r);
    if (!range) throw Error("\"" + r + "\" is not a record number or range (3, 5-8)");
    for (int n = range->first; n <= range->second; ++n) {
      if (n < 1 || n > count)
        throw Error("record " + std::to_string(n) + " does not exist in " + path() + " (it holds " +
                    std::to_string(count) + " characters)");
      // A record named twice is kept once, at its first mention: "3" and "2-4" give 3, 2, 4.
      if (std::find(chosen.begin(), chosen.end(), n) == chosen.end()) chosen.push_back(n);
    }
    // A range whose start lies above its end passes the loop above without a step and is refused
    // here.
    if (range->first > range->second) throw Error("the range " + r + " is empty");
  }
  const bool everyRecord = records.empty();
  const std::string role = s.role.empty() ? "" : wantedRole(edition(), s.role);
  std::vector<StoredCharacter> held;
  for (int n = 1; n <= count; ++n) {
    const bool named = std::find(chosen.begin(), chosen.end(), n) != chosen.end();
    if (!everyRecord && !named) continue;
    const formats::Character& c = all[static_cast<size_t>(n - 1)];
    // The criteria narrow each other: a record must satisfy the record numbers, role, name and
    // search together. The name needs to match only in part and without regard to case, so "rook"
    // finds "Vex Rook".
    if (!role.empty() && foldedRole(c.role) != role) continue;
    if (!s.name.empty() &&
        text::lowerCase(c.name).find(text::lowerCase(s.name)) == std::string::npos)
      continue;
    if (!matchesSearch(c, s.search)) continue;
    StoredCharacter h;
    h.position.recordNumber = n;
    const std::uint64_t hash = entries[static_cast<size_t>(n - 1)].hash;
    // The record read again under its fingerprint: what the change shows is what it changes.
    if (!data.readIf(h.position, h.fields, hash)) changedWhileRead();
    h.character = decoded(n, h.fields);
    h.ref = {n, hash, h.character.name};
    held.push_back(std::move(h));
  }
  // The loop above collects in record order; this restores the order in which the records were
  // asked for. That order matters later: checkExpectedNames pairs names with records by position,
  // and reroll derives each seed from the position.
  if (!everyRecord)
    std::stable_sort(held.begin(), held.end(),
                     [&](const StoredCharacter& a, const StoredCharacter& b) {
                       return std::find(chosen.begin(), chosen.end(), a.ref.record) <
                              std::find(chosen.begin(), chosen.end(), b.ref.record);
                     });
  if (held.empty()) {
    if (everyRecord && s.role.empty() && s.name.empty() && s.search.empty())
      throw Error(path() + " holds no characters");
    throw Error("no stored character in " + path() + " matches " +
                selectorWords(records, s.role, s.name, s.search));
  }
  return held;
}

// Fills held anew if the record still has the fingerprint in ref. When readIf refuses,
// held.position has already been reset while the character and ref are the old ones, so held
// should not be used after false.
bool Roster::reread(const StoredRef& ref, StoredCharacter& held) {
  if (ref.record < 1 || ref.record > store_.count()) return false;
  held.position = {};
  held.position.recordNumber = ref.record;
  if (!store_.dataFile().readIf(held.position, held.fields, ref.fingerprint)) return false;
  held.character = decoded(ref.record, held.fields);
  held.ref = {ref.record, ref.fingerprint, held.character.name};
  return true;
}

// Reads the record whatever its fingerprint and says what became of it. Done means the fingerprint
// still matches, Changed means other contents under the same name, and Replaced covers another
// name, a number out of range or a record that cannot be decoded. A record that was merely renamed
// therefore counts as Replaced.
Outcome Roster::identify(const StoredRef& ref) {
  if (ref.record < 1 || ref.record > store_.count()) return Outcome::Replaced;
  storage::Position position;
  position.recordNumber = ref.record;
  editions::WorkingRecord fields;
  store_.dataFile().read(position, fields);
  if (storage::recordHash(position.recordImage) == ref.fingerprint) return Outcome::Done;
  try {
    return formats::fromRecord(fields, edition().format).name == ref.name ? Outcome::Changed
                                                                          : Outcome::Replaced;
  } catch (const formats::FormatError&) {
    return Outcome::Replaced;
  }
}

// Converts the whole character but copies only the fields listed in changes, so the other stored
// texts stay exactly as they were read. A change that is missing from the list is not written. The
// conversion comes first, so when it fails h.fields is still untouched.
void Roster::takeChanges(StoredCharacter& h, const formats::Character& after,
                         const std::vector<Change>& changes) const {
  editions::WorkingRecord fresh;
  try {
    formats::toRecord(after, fresh);
  } catch (const formats::FormatError& e) {
    throw Error("record " + std::to_string(h.ref.record) + ": " + e.what());
  }
  for (const Change& change : changes)
    if (const editions::FieldEntry* entry = editions::findField(change.key))
      h.fields[static_cast<size_t>(entry->number)] = fresh[static_cast<size_t>(entry->number)];
}

// The new texts go into h.fields before the write is tried. After a refused write h.fields holds
// them, while h.character and the fingerprint still describe what was read.
WriteResult Roster::write(StoredCharacter& h, const formats::Character& after,
                          const std::vector<Change>& changes) {
  takeChanges(h, after, changes);
  const std::string number = std::to_string(h.ref.record);
  if (const storage::Outcome o = store_.dataFile().writeIf(h.position, h.fields, h.ref.fingerprint);
      storage::tookEffect(o)) {
    // The fingerprint follows the image just written, so the same stored character can be written
    // again without its own change being taken for another program's.
    h.ref.fingerprint = storage::recordHash(h.position.recordImage);
    h.character = after;
    // Unconfirmed is among the outcomes that took effect: the record is updated in memory too, and
    // only the answer differs.
    if (o == storage::Outcome::Unconfirmed)
      return {Outcome::NotConfirmed,
              "record " + number + " is written" + std::string(kNotConfirmedWords)};
    return {};
  }
  return notWritten(h);
}

WriteResult Roster::writeAll(std::vector<Write>& writes) {
  // Holds pointers into the stored characters, which must not move until writeAllIf has returned.
  std::vector<storage::DataFile::RecordWrite> records;
  for (Write& w : writes) {
    takeChanges(*w.stored, w.after, w.changes);
    records.push_back({&w.stored->position, &w.stored->fields, w.stored->ref.fingerprint});
  }
  // On a refusal this is the index of the write that stood in the way, used to name its record.
  size_t changed = 0;
  const storage::Outcome o = store_.dataFile().writeAllIf(records, changed);
  if (!storage::tookEffect(o)) return notWritten(*writes[changed].stored);
  // Fingerprints and characters are renewed only after the whole set took effect, so a refusal
  // leaves those of every record as they were read.
  for (Write& w : writes) {
    w.stored->ref.fingerprint = storage::recordHash(w.stored->position.recordImage);
    w.stored->character = w.after;
  }
  if (o == storage::Outcome::Unconfirmed)
    return {Outcome::NotConfirmed, "the records are written" + std::string(kNotConfirmedWords)};
  return {};
}

// Reads the record once more through identify, only to word the refusal; it writes nothing.
WriteResult Roster::notWritten(const StoredCharacter& h) {
  const std::string number = std::to_string(h.ref.record);
  // Nothing was written: the record no longer holds what was read.
  if (identify(h.ref) == Outcome::Changed)
    return {Outcome::Changed, "record " + number +
                                  " was changed by another program since it was read; it is "
                                  "left as it is"};
  return {Outcome::Replaced, "record " + number + " no longer holds " + whoWords(h.character) +
                                 ": another program replaced or deleted it since it was read; "
                                 "it is left as it is"};
}

// The records are passed to the data file in one call, each number with the fingerprint it was
// read with. Every outcome other than Changed is reported as a finished deletion.
WriteResult Roster::remove(const std::vector<StoredCharacter>& held, int& left) {
  std::vector<std::pair<int, std::uint64_t>> expected;
  for (const StoredCharacter& h : held) expected.emplace_back(h.ref.record, h.ref.fingerprint);
  left = 0;
  if (const storage::Outcome o = store_.dataFile().removeRecords(expected, left);
      o != storage::Outcome::Changed) {
    if (o == storage::Outcome::Unconfirmed)
      return {Outcome::NotConfirmed, "the deletion is done" + std::string(kNotConfirmedWords)};
    return {};
  }
  // Looks for a held record to name as the cause. If none was replaced, for example when one has
  // new contents under its old name, the general message about the file is given.
  for (const StoredCharacter& h : held)
    if (identify(h.ref) == Outcome::Replaced)
      return {Outcome::Replaced, "record " + std::to_string(h.ref.record) + " no longer holds " +
                                     whoWords(h.character) +
                                     ": another program replaced or deleted it since it was "
                                     "read; nothing deleted"};
  return {Outcome::Changed,
          path() + " was changed by another program since it was read; nothing deleted"};
}

// Pins and notes go to a copy, and the differences are taken before write replaces h.character.
// The returned ref is also copied before the write, so it carries the fingerprint the record had
// until then. A dry run answers Refused and leaves h alone.
Roster::Edited Roster::edit(StoredCharacter& h, const std::vector<Pin>& pins,
                            const std::vector<std::string>& notes, bool dryRun) {
  formats::Character after = h.character;
  applyPins(after, pins);
  addNotes(after, notes);
  Edited edited;
  edited.change.ref = h.ref;
  edited.change.changes = differences(h.character, after);
  if (dryRun)
    edited.written.outcome = Outcome::Refused;
  else
    edited.written = write(h, after, edited.change.changes);
  return edited;
}

// Without this check an unknown section would match no key in inSection, and a reroll would
// quietly change nothing.
void checkSection(const std::string& section) {
  if (std::find(std::begin(kSections), std::end(kSections), section) == std::end(kSections))
    throw Error("unknown section \"" + section +
                "\"; the sections are stats, skills, cyberware, personality, weapon, name");
}

// For generateCharacter a null role means one drawn from the seed, so a stored role the edition
// does not know would get the values of some other role. This refuses the whole set before
// anything is rolled.
void Roster::checkRerollable(const std::vector<StoredCharacter>& held) const {
  for (const StoredCharacter& h : held)
    if (!findRole(edition(), h.character.role))
      throw Error(recordWords(h) + ": \"" + text::trimBlanks(h.character.role) +
                  "\" is not a role of edition " + std::string(edition().format.version) +
                  ", so it cannot be rerolled");
}

// Prepares every new character first and writes them together at the end. Until writeAll the held
// characters are only read, so an error while rolling or a dry run leaves them as they were.
Roster::Rerolled Roster::reroll(std::vector<StoredCharacter>& held, const std::string& section,
                                std::uint64_t runSeed, bool dryRun) {
  checkSection(section);
  checkRerollable(held);
  Rerolled result;
  std::vector<Write> writes;
  for (size_t i = 0; i < held.size(); ++i) {
    StoredCharacter& h = held[i];
    try {
      const formats::Character& stored = h.character;
      const generation::RoleEntry* role = findRole(edition(), stored.role);
      RecordChange change;
      change.ref = h.ref;
      // The first record gets runSeed itself and the others seeds mixed from it, so the seed
      // reported for one record gives the same values when that record is rerolled alone with it.
      change.seed = characterSeed(runSeed, i);
      formats::Character after = stored;
      if (section == "name") {
        generation::MixingSource names(generation::mix64(change.seed ^ kRerollNameStream));
        after.name = drawName(names, stored.sex);
      } else {
        // A whole character of the stored role is rolled, though just one section of it is used.
        // It is rolled without a name, since names have their own branch.
        const formats::Character rolled = generateCharacter(edition(), role, change.seed, false);
        takeSection(after, rolled, section);
        // The values that depend on the section are adjusted after it is taken over and before
        // differences is called. Otherwise they would be missing from the change list, and
        // takeChanges would not write them.
        if (section == "stats") followStatistics(after, stored);
        if (section == "cyberware") followImplants(after, rolled);
      }
      change.changes = differences(stored, after);
      change.words = section == "name" ? after.name : sectionWords(after, section);
      // The order counts here: the words are made before after is moved away, and the change list
      // is copied before change itself is moved into the result.
      writes.push_back({&h, std::move(after), change.changes});
      result.changes.push_back(std::move(change));
    } catch (const Error& e) {
      // One failing record drops the changes of all, to match the file, where nothing has been
      // written yet.
      result.written = {Outcome::Failed, e.what()};
      result.changes.clear();
      return result;
    }
  }
  // Unlike edit, a dry run here keeps the outcome that result started with; the changes tell what
  // would be written.
  if (dryRun) return result;
  // All of them or none: a stop or a change by another program between two records leaves
  // none rerolled.
  try {
    result.written = writeAll(writes);
  } catch (const Error& e) {
    result.written = {Outcome::Failed, e.what()};
  }
  // Changes are reported only if they reached the file; NotConfirmed counts, because those records
  // are written.
  if (result.written.outcome != Outcome::Done && result.written.outcome != Outcome::NotConfirmed)
    result.changes.clear();
  return result;
}

// A single name is checked against every record; several are paired with the records by position,
// so two names for three records are refused. An empty list checks nothing. Blanks around a name
// are ignored, but its case counts.
void checkExpectedNames(const std::vector<StoredCharacter>& held,
                        const std::vector<std::string>& names, std::string_view nothingDone) {
  if (names.size() > 1 && names.size() != held.size())
    throw Error("give one --expect-name for all the records or one for each; " +
                std::to_string(names.size()) + " given for " + std::to_string(held.size()) +
                " records");
  for (size_t i = 0; i < held.size() && !names.empty(); ++i) {
    const std::string& wanted = names[names.size() == 1 ? 0 : i];
    if (text::trimBlanks(held[i].character.name) != text::trimBlanks(wanted))
      throw Error("record " + std::to_string(held[i].ref.record) + " holds \"" +
                  text::trimBlanks(held[i].character.name) + "\" (" +
                  text::trimBlanks(held[i].character.role) + "), not \"" + wanted + "\"; " +
                  std::string(nothingDone));
  }
}

// Adds the file and record number to a format error. Because choose decodes every record, one that
// cannot be decoded stops it even when that record was not asked for. identify calls fromRecord
// directly, since there such a record is an answer and not an error.
formats::Character Roster::decoded(int n, const editions::WorkingRecord& fields) const {
  try {
    return formats::fromRecord(fields, edition().format);
  } catch (const formats::FormatError& e) {
    throw Error(path() + " is not a data file of edition " + std::string(edition().format.version) +
                ": record " + std::to_string(n) + ": " + e.what());
  }
}

// Does not return, so in choose the code after a failed readIf never sees the fields of a record
// that did not match.
void Roster::changedWhileRead() const {
  throw Error(path() + " changed while it was read; try again");
}

}  // namespace roster

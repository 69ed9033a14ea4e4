// edit, reroll and delete of stored characters, each through the storage library's own save and
// deletion (lock, journal, staleness check, one compaction with one backup); the search; and
// the counts per role, pins and notes of generate.
#include "roster_commands.h"

#include <algorithm>
#include <iostream>
#include <variant>

#include "batch.h"
#include "data_store.h"
#include "editions/field_table.h"
#include "formats/groups.h"
#include "generation/dice.h"
#include "names.h"
#include "storage/data_file.h"
#include "text/utf8.h"

namespace korvanpc {
namespace {

// Names rerolled alone are drawn from a stream of their own, for the stored character's sex.
constexpr std::uint64_t kRerollNameStream = 0x524E414D;

// Strips spaces alone, at both ends; tabs and other bytes stay. A text of nothing but spaces
// returns early, since the substr below needs a first position that exists.
std::string trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// One stored character a change command works on, as read under the lock with its record's
// image, so that writing it back is the programs' save with its staleness check.
struct Held {
  storage::Position position;
  std::uint64_t hash = 0;
  // The fields as stored, beside the decoded character. differences compares characters, while
  // write puts changed fields into this record, so both must come from the same reading.
  editions::WorkingRecord fields;
  formats::Character character;
};

// The opened data file behind one edit, reroll or delete. A command builds one, calls choose once,
// and hands the Held entries it got to write or remove; both depend on the positions and hashes
// that choose filled in.
class Roster {
 public:
  explicit Roster(const FileOptions& f)
      : choice_(chooseDataFile(f, true)),
        edition_(*choice_.edition),
        store_(choice_.path, edition_) {}

  const ToolEdition& edition() const { return edition_; }
  const std::string& path() const { return choice_.path; }

  // The characters the selectors choose, in the order given (records) or record order.
  std::vector<Held> choose(const RosterSelect& s, const std::vector<std::string>& records) {
    // Every record is fingerprinted and then decoded, even when only one is wanted, so a single
    // record that does not fit the edition stops the command. Entry n - 1 of both lists belongs to
    // record n, which is why lists of different length mean the file changed between the two
    // passes.
    const int count = store_.count();
    storage::DataFile& data = store_.dataFile();
    const std::vector<storage::StoredEntry> entries = data.storedEntries(count, [](int) {});
    std::vector<formats::Character> all;
    store_.forEachRecord(
        [&](int n, const editions::WorkingRecord& fields) { all.push_back(decoded(n, fields)); });
    if (entries.size() != all.size()) changedWhileRead();
    std::vector<int> chosen;
    // Builds the wanted numbers in the order given, each once: "3 5-7 6" gives 3, 5, 6, 7. A
    // number outside the file is an error here and is not passed over, so a mistyped record cannot
    // shrink the selection unnoticed.
    for (const std::string& r : records) {
      const auto range = recordRange(r);
      if (!range) throw ToolError("\"" + r + "\" is not a record number or range (3, 5-8)");
      for (int n = range->first; n <= range->second; ++n) {
        if (n < 1 || n > count)
          throw ToolError("record " + std::to_string(n) + " does not exist in " + path() +
                          " (it holds " + std::to_string(count) + " characters)");
        if (std::find(chosen.begin(), chosen.end(), n) == chosen.end()) chosen.push_back(n);
      }
      // A backward range such as 8-5 never enters the loop above, so it has to be refused here or
      // it would select nothing without a word.
      if (range->first > range->second) throw ToolError("the range " + r + " is empty");
    }
    // No record arguments means all records are candidates. The filters below narrow whichever set
    // applies, so "3-6" with a role keeps only the records from 3 to 6 that have that role.
    const bool everyRecord = records.empty();
    const std::string role = s.role.empty() ? "" : wantedRole(s.role);
    std::vector<Held> held;
    for (int n = 1; n <= count; ++n) {
      const bool named = std::find(chosen.begin(), chosen.end(), n) != chosen.end();
      if (!everyRecord && !named) continue;
      const formats::Character& c = all[static_cast<size_t>(n - 1)];
      if (!role.empty() && foldedRole(c.role) != role) continue;
      // The name filter looks for a part of the name and folds both sides with text::lowerCase,
      // not with searchFolded as the search does.
      if (!s.name.empty() &&
          text::lowerCase(c.name).find(text::lowerCase(s.name)) == std::string::npos)
        continue;
      if (!matchesSearch(c, s.search)) continue;
      Held h;
      h.position.recordNumber = n;
      h.hash = entries[static_cast<size_t>(n - 1)].hash;
      // The record read again under its fingerprint: what the command shows is what it changes.
      if (!data.readIf(h.position, h.fields, h.hash)) changedWhileRead();
      h.character = decoded(n, h.fields);
      held.push_back(std::move(h));
    }
    // The loop above collects in record order, so "8 2" arrives as 2, 8 and is put back to 8, 2.
    // The order matters to the callers: delete pairs expected names with it by position, and
    // reroll derives each seed from it.
    if (!everyRecord)
      std::stable_sort(held.begin(), held.end(), [&](const Held& a, const Held& b) {
        return std::find(chosen.begin(), chosen.end(), a.position.recordNumber) <
               std::find(chosen.begin(), chosen.end(), b.position.recordNumber);
      });
    // An empty result throws, so callers may use held.front() without a test. The first message is
    // for a file without characters, the second names the selectors that matched nothing,
    // including a record that exists but fails a filter.
    if (held.empty()) {
      if (everyRecord && s.role.empty() && s.name.empty() && s.search.empty())
        throw ToolError(path() + " holds no characters");
      throw ToolError("no stored character in " + path() + " matches " +
                      selectorWords(records, s.role, s.name, s.search));
    }
    return held;
  }

  // The changed fields of `after` into the held record, through the programs' save: refused
  // when the record no longer holds what was read.
  void write(Held& h, const formats::Character& after, const std::vector<Change>& changes) {
    // The whole character is encoded into a scratch record, but only the fields named in the
    // changes are copied over. All other fields keep the contents read from the file, even where
    // encoding them again would give different padding or spelling.
    editions::WorkingRecord fresh;
    try {
      formats::toRecord(after, fresh);
    } catch (const formats::FormatError& e) {
      throw ToolError("record " + std::to_string(h.position.recordNumber) + ": " + e.what());
    }
    for (const Change& change : changes)
      if (const editions::FieldEntry* entry = editions::findField(change.key))
        h.fields[static_cast<size_t>(entry->number)] = fresh[static_cast<size_t>(entry->number)];
    const int number = h.position.recordNumber;
    const storage::Outcome outcome = store_.dataFile().write(h.position, h.fields);
    // Changed is an answer of the storage library, not an exception, so it must be turned into an
    // error here; otherwise the command would report a change that was not written.
    if (outcome == storage::Outcome::Changed)
      throw ToolError("record " + std::to_string(number) +
                      " was changed by another program since it was read; it is left as it is");
  }

  // The held records removed in one compaction, when each still holds what was read. Returns
  // the records left.
  int remove(const std::vector<Held>& held) {
    // Record numbers go together with the hashes read by choose, and all of them in one call.
    // Deleting one by one would shift the numbers of later records and no longer be all or
    // nothing.
    std::vector<std::pair<int, std::uint64_t>> expected;
    for (const Held& h : held) expected.emplace_back(h.position.recordNumber, h.hash);
    int left = 0;
    if (store_.dataFile().removeRecords(expected, left) == storage::Outcome::Changed)
      throw ToolError(path() +
                      " was changed by another program since it was read; nothing deleted");
    return left;
  }

 private:
  formats::Character decoded(int n, const editions::WorkingRecord& fields) const {
    try {
      // A decoding error is reported as a wrong edition together with the record number, because
      // the formats' message alone does not say which file or record it concerns.
      return formats::fromRecord(fields, edition_.format);
    } catch (const formats::FormatError& e) {
      throw ToolError(path() + " is not a data file of edition " +
                      std::string(edition_.format.version) + ": record " + std::to_string(n) +
                      ": " + e.what());
    }
  }

  [[noreturn]] void changedWhileRead() const {
    throw ToolError(path() + " changed while it was read; try again");
  }

  // A role of the edition by name or menu letter, otherwise the text itself, so that a role
  // edited on a sheet is found too.
  std::string wantedRole(const std::string& text) const {
    // The qualification is needed: inside the class the plain name finds this member first and
    // hides the function of the namespace.
    return korvanpc::wantedRole(edition_, text);
  }

  // The order of these members matters, since they are initialised as declared: edition_ is bound
  // through choice_, and store_ is built from both.
  DataFileChoice choice_;
  const ToolEdition& edition_;
  DataStore store_;
};

// The data file and the records of a change command's positional arguments: a first one that
// is no record number or range is the data file.
std::vector<std::string> recordArgs(const ChangeOptions& o, FileOptions& file) {
  // "old.dat 3 5-8" gives the file old.dat and the records 3 and 5-8, and replaces a data file
  // already set in the options. A first argument that reads as a number is taken as a record, even
  // if a file has that name. Only the first argument is looked at in this way.
  file = o.file;
  std::vector<std::string> records = o.select.args;
  if (!records.empty() && !recordRange(records.front())) {
    file.dataFile = records.front();
    records.erase(records.begin());
  }
  return records;
}

std::string recordWords(const Held& h) {
  const formats::Character& c = h.character;
  return "record " + std::to_string(h.position.recordNumber) + " (" + trimmed(c.role) +
         (trimmed(c.name).empty() ? "" : ", " + trimmed(c.name)) + ")";
}

std::string changeWords(const std::vector<Change>& changes) {
  std::string words;
  for (const Change& c : changes)
    words += (words.empty() ? "" : ", ") + c.key + " " + (c.before.empty() ? "blank" : c.before) +
             " -> " + (c.after.empty() ? "blank" : c.after);
  return words.empty() ? "nothing changed" : words;
}

// Decides by field key what a reroll replaces and what its result line shows, so both agree. Of
// the skills only the values belong to the section, which leaves the stored skill names alone, and
// clothing goes with personality although its key has no such prefix.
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
  // Two walks in step: the first queues the section's values of `from`, the second hands them out
  // in the same order. This holds only when both characters are of the same edition, so that the
  // walks visit the same fields; a text met where a number is due would make std::get throw.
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
  // A width of 0 means this edition's record has no place for current values, so there is nothing
  // to adjust.
  if (c.edition->layout.width(editions::fieldNamed("current.REF").number) == 0) return;
  // Links the three current values to the statistics they derive from: current[0] belongs to
  // stats[1], current[1] to stats[4] and current[2] to stats[8].
  constexpr size_t kStatOf[3] = {1, 4, 8};
  for (size_t i = 0; i < 3; ++i) {
    const formats::Number& stat = c.stats[kStatOf[i]];
    const formats::Number& rolledStat = rolled.stats[kStatOf[i]];
    const formats::Number& rolledCurrent = rolled.current[i];
    // Each of the three is needed for the sum; where one is blank, the stored current value stays.
    if (!stat || !rolledStat || !rolledCurrent) continue;
    // The loss of the roll is taken from the stored statistic and kept within 0 to 10. With 8
    // rolled and 5 current the loss is 3, so a stored 6 gives 3 and a stored 2 gives -1, which
    // becomes 0.
    if (i == 1) {
      const int x = *stat - (*rolledStat - *rolledCurrent);
      c.current[i] = std::min(x >= 1 ? x : 0, 10);
    } else {
      // Here the roll's difference is added, within 0 to 20: 5 rolled and 7 current is a bonus of
      // 2, so a stored 7 gives 9.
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
    if constexpr (std::is_same_v<std::decay_t<decltype(v)>, formats::Number>) {
      if (v)
        shown = std::string(entry.key.substr(entry.key.find('.') + 1)) + " " + std::to_string(*v);
    } else {
      shown = trimmed(v);
    }
    // A skill value arrives as its key and number, such as "12.value 5". The digits after
    // "skills." are read by stoi, which stops at the dot; 12 then picks skills[11], and the text
    // after the last space is the value, so the line shows the skill's name and 5.
    if (section == "skills" && !shown.empty())
      shown =
          trimmed(
              c.skills[static_cast<size_t>(std::stoi(std::string(entry.key.substr(7))) - 1)].name) +
          " " + shown.substr(shown.rfind(' ') + 1);
    // The fillers of an empty slot say nothing; the plugs say what they are.
    if (entry.key == "cyberware.plugsAndProcessor" && shown == "Yes") shown = "plugs & processor";
    if (!shown.empty() && shown != "No" && !shown.starts_with("No "))
      words += (words.empty() ? "" : ", ") + shown;
  });
  return words.empty() ? "none" : words;
}

// The notice goes to the error stream, so the output stream has the same result lines in a dry run
// as in a real one.
void finishDryRun(bool dryRun, std::ostream& err) {
  if (dryRun) err << "dry run: nothing written\n";
}

}  // namespace

// Changes one record: pins first, then notes, on a copy, and the differences from the stored
// character are both what is written and what is shown. The pins are parsed before the records are
// read, as they need the edition that opening the file settles.
int editCommand(const EditOptions& o, std::ostream& out, std::ostream& err) {
  FileOptions file;
  const std::vector<std::string> records = recordArgs(o.change, file);
  if (records.size() != 1 || recordRange(records[0])->first != recordRange(records[0])->second)
    throw ToolError("edit takes one record number");
  if (o.pins.empty() && o.notes.empty()) throw ToolError("edit needs --set FIELD=VALUE or --note");
  Roster roster(file);
  const std::vector<Pin> pins = parsePins(o.pins, roster.edition().format);
  std::vector<Held> held = roster.choose(o.change.select, records);
  Held& h = held.front();
  formats::Character after = h.character;
  applyPins(after, pins);
  addNotes(after, o.notes);
  const std::vector<Change> changes = differences(h.character, after);
  if (!o.change.dryRun) roster.write(h, after, changes);
  out << "record " << h.position.recordNumber << ": " << changeWords(changes) << "\n";
  finishDryRun(o.change.dryRun, err);
  return 0;
}

int rerollCommand(const RerollOptions& o, std::ostream& out, std::ostream& err) {
  if (std::find(std::begin(kSections), std::end(kSections), o.section) == std::end(kSections))
    throw ToolError("unknown section \"" + o.section +
                    "\"; the sections are stats, skills, cyberware, personality, weapon, name");
  FileOptions file;
  const std::vector<std::string> records = recordArgs(o.change, file);
  Roster roster(file);
  std::vector<Held> held = roster.choose(o.change.select, records);
  std::uint64_t runSeed = 0;
  // A seed that was not given is made and printed, so that the same selection can be rolled again
  // with the same result.
  if (o.seed) {
    runSeed = *o.seed;
  } else {
    runSeed = freshSeed();
    err << "seed " << runSeed << "\n";
  }
  std::vector<std::string> lines;
  for (size_t i = 0; i < held.size(); ++i) {
    Held& h = held[i];
    const formats::Character& stored = h.character;
    // Rolling needs a role of the edition, and a stored role may be free text from an edited
    // sheet. This applies to each section, the name included.
    const generation::RoleEntry* role = findRole(roster.edition(), stored.role);
    if (!role)
      throw ToolError(recordWords(h) + ": \"" + trimmed(stored.role) +
                      "\" is not a role of edition " +
                      std::string(roster.edition().format.version) + ", so it cannot be rerolled");
    // The seed follows from the place in the selection, not from the record number: record 5
    // rerolled alone uses index 0, but in "3-5" it uses index 2 and gets other values.
    const std::uint64_t seed = characterSeed(runSeed, i);
    formats::Character after = stored;
    if (o.section == "name") {
      generation::MixingSource names(generation::mix64(seed ^ kRerollNameStream));
      after.name = drawName(names, stored.sex);
    } else {
      // A complete character is rolled from the seed and only the section is taken from it, so the
      // section holds what generation gives for this role and seed. The rest of `after` stays as
      // stored.
      const formats::Character rolled = generateCharacter(roster.edition(), role, seed, false);
      takeSection(after, rolled, o.section);
      // These run after takeSection, because they work from the new values: followStatistics gets
      // the stored character to compare with, and followImplants the rolled one, whose statistics
      // its current values refer to.
      if (o.section == "stats") followStatistics(after, stored);
      if (o.section == "cyberware") followImplants(after, rolled);
    }
    const std::vector<Change> changes = differences(stored, after);
    if (!o.change.dryRun) roster.write(h, after, changes);
    out << "record " << h.position.recordNumber << ": " << o.section << " rerolled (seed " << seed
        << "): " << (o.section == "name" ? after.name : sectionWords(after, o.section)) << "\n";
  }
  finishDryRun(o.change.dryRun, err);
  return 0;
}

int deleteCommand(const DeleteOptions& o, bool ask, std::istream& in, std::ostream& out,
                  std::ostream& err) {
  FileOptions file;
  const std::vector<std::string> records = recordArgs(o.change, file);
  Roster roster(file);
  const std::vector<Held> held = roster.choose(o.change.select, records);
  const std::vector<std::string>& names = o.expectNames;
  // One expected name stands for all records, several are paired with the records in selection
  // order. The count is compared with the records chosen, after repeated numbers were dropped and
  // filters applied.
  if (names.size() > 1 && names.size() != held.size())
    throw ToolError("give one --expect-name for all the records or one for each; " +
                    std::to_string(names.size()) + " given for " + std::to_string(held.size()) +
                    " records");
  // All names are compared before anything is removed, so one mismatch leaves the whole file as it
  // was. Spaces around either name do not count.
  for (size_t i = 0; i < held.size() && !names.empty(); ++i) {
    const std::string& wanted = names[names.size() == 1 ? 0 : i];
    if (trimmed(held[i].character.name) != trimmed(wanted))
      throw ToolError("record " + std::to_string(held[i].position.recordNumber) + " holds \"" +
                      trimmed(held[i].character.name) + "\" (" + trimmed(held[i].character.role) +
                      "), not \"" + wanted + "\"; nothing deleted");
  }
  // Expected names, --yes and a dry run each make the question unnecessary. Without them a
  // terminal is required, since a script would otherwise wait or have its input read as the
  // answer.
  if (names.empty() && !o.yes && !o.change.dryRun) {
    if (!ask)
      throw ToolError(
          "delete without --expect-name asks first, and this is not a terminal; "
          "give --yes to delete without asking");
    for (const Held& h : held) err << "  " << recordWords(h) << "\n";
    err << "Delete "
        << (held.size() == 1 ? "this character"
                             : "these " + std::to_string(held.size()) + " characters")
        << " from " << roster.path() << "? [y/N] " << std::flush;
    std::string answer;
    // At the end of input the answer stays empty and counts as no. Declining returns 1, so a
    // caller can tell it from a finished deletion.
    std::getline(in, answer);
    if (answer != "y" && answer != "Y" && answer != "yes") {
      err << "nothing deleted\n";
      return 1;
    }
  }
  // A record changed while the question was waiting is caught here, since remove compares the
  // hashes taken before it was asked. In a dry run -1 stands for no count and keeps the line about
  // the remaining characters and the backup from being printed.
  const int left = o.change.dryRun ? -1 : roster.remove(held);
  for (const Held& h : held) out << recordWords(h) << ": deleted\n";
  if (left >= 0)
    err << left << (left == 1 ? " character" : " characters") << " left in " << roster.path()
        << "; the file as it was is its backup\n";
  finishDryRun(o.change.dryRun, err);
  return 0;
}

std::string selectorWords(const std::vector<std::string>& records, const std::string& role,
                          const std::string& name, const std::string& search) {
  std::string words;
  auto add = [&](const std::string& w) { words += (words.empty() ? "" : ", ") + w; };
  for (const std::string& r : records) add("record " + r);
  if (!role.empty()) add("--role " + role);
  if (!name.empty()) add("--name " + name);
  if (!search.empty()) add("--search " + search);
  return words;
}

namespace {

std::string quoted(std::string_view text) {
  std::string q = "\"";
  for (char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      q += '\\';
      q += ch;
    } else if (byte < 0x20 || byte == 0x7F) {
      static constexpr char kHex[] = "0123456789abcdef";
      q += "\\u00";
      q += kHex[byte >> 4];
      q += kHex[byte & 15];
    } else {
      q += ch;
    }
  }
  return q + "\"";
}

}  // namespace

void ListJson::write(int record, const formats::Character& c) {
  // The separator is written before each entry and not after it, so the list needs no knowledge of
  // which character is the last.
  out_ << (first_ ? "[\n " : ",\n ") << "{\"record\": " << record
       << ", \"role\": " << quoted(trimmed(c.role)) << ", \"name\": " << quoted(trimmed(c.name))
       << ", \"seed\": " << (c.seed ? std::to_string(*c.seed) : "null") << ", \"notes\": [";
  first_ = false;
  // The notes up to the last line that holds anything.
  size_t lines = c.notes.size();
  while (lines > 0 && trimmed(c.notes[lines - 1]).empty()) --lines;
  // Only blank lines at the end were dropped; one between two used lines is written as an empty
  // string, so the position in the list remains the line of the sheet.
  for (size_t k = 0; k < lines; ++k) out_ << (k ? ", " : "") << quoted(trimmed(c.notes[k]));
  out_ << "]}";
}

void ListJson::end() {
  // Needed once after the last write to close the list. When nothing was written the opening
  // bracket is missing too, so both are printed.
  out_ << (first_ ? "[]\n" : "\n]\n");
}

// Without counts the index wraps around: of three roles, index 4 gives the second. With counts 3
// and 2 the index is reduced as roles are passed, so 0 to 2 give the first role and 3 becomes 0 in
// the second. An index past the total gives the last role; the index must not be negative.
const generation::RoleEntry* RolePlan::roleAt(long long index) const {
  if (roles.empty()) return nullptr;
  if (counts.empty())
    return roles[static_cast<size_t>(index % static_cast<long long>(roles.size()))];
  for (size_t i = 0; i < roles.size(); ++i) {
    if (index < counts[i]) return roles[i];
    index -= counts[i];
  }
  return roles.back();
}

RolePlan planRoles(const ToolEdition& e, const std::vector<std::string>& roles, long long count) {
  RolePlan plan;
  for (const std::string& given : roles) {
    const size_t equals = given.find('=');
    const std::string name = given.substr(0, equals);
    const generation::RoleEntry* role = findRole(e, name);
    if (!role)
      throw ToolError("unknown role \"" + name + "\"; the roles of edition " +
                      std::string(e.format.version) + " are " + roleNames(e));
    plan.roles.push_back(role);
    if (equals == std::string::npos) continue;
    const std::string number = given.substr(equals + 1);
    const bool negative = number.starts_with("-") && allDigits(number.substr(1));
    // The tests run from left to right, and the limit of 8 characters comes before stoll, so a
    // long row of digits is refused with this message and cannot overflow the conversion.
    if ((!allDigits(number) && !negative) || number.size() > 8 || std::stoll(number) < 1)
      throw ToolError("--role " + given + ": a count per role is a whole number of 1 or more");
    plan.counts.push_back(std::stoll(number));
  }
  if (!plan.counts.empty()) {
    // roleAt uses the same index for roles and counts, so the lists must be of equal length:
    // "solo=3" beside a role without a count is refused.
    if (plan.counts.size() != plan.roles.size())
      throw ToolError("give every --role a count (--role solo=3) or none");
    // A count of 1 is let through beside counts per role and has no effect, because the total is
    // then their sum.
    if (count != 1)
      throw ToolError("--count and counts per role (--role solo=3) do not go together");
    for (long long n : plan.counts) plan.total += n;
  } else {
    plan.total = count;
  }
  return plan;
}

void finishGenerated(formats::Character& c, const std::vector<Pin>& pins,
                     const std::vector<std::string>& notes) {
  applyPins(c, pins);
  addNotes(c, notes);
}

std::string searchFolded(std::string_view utf8) {
  // U+00C0 to U+00FF without their accents.
  static constexpr const char* kLatin[64] = {
      "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",  "i",
      "d", "n", "o", "o", "o", "o", "o",  "x", "o", "u", "u", "u", "u", "y", "th", "ss",
      "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",  "i",
      "d", "n", "o", "o", "o", "o", "o",  "/", "o", "u", "u", "u", "u", "y", "th", "y"};
  std::string out;
  while (!utf8.empty()) {
    const text::Utf8Char ch = text::readUtf8(utf8);
    // The signs at D7 and F7 are not letters and are copied as they are; their table entries only
    // keep the later ones at the right index. One letter may become two, so "Groß" folds to
    // "gross" and is found by either spelling. Letters beyond U+00FF keep their case and accents.
    if (ch.code >= 0xC0 && ch.code <= 0xFF && ch.code != 0xD7 && ch.code != 0xF7)
      out += kLatin[ch.code - 0xC0];
    else if (ch.code < 0x80)
      out += static_cast<char>(std::tolower(static_cast<int>(ch.code)));
    else
      out += utf8.substr(0, ch.length);
    utf8.remove_prefix(ch.length);
  }
  return out;
}

bool matchesSearch(const formats::Character& c, std::string_view text) {
  if (text.empty()) return true;
  const std::string wanted = searchFolded(text);
  bool found = false;
  formats::forEachValue(c, [&](const editions::FieldEntry& entry, int field, const auto& v) {
    if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>) {
      const std::string_view key = entry.key;
      // Once a field has matched, the rest are passed over, as a later field without the text
      // would set found back to false. Each field is searched alone, so words split between name
      // and role do not match.
      if (found || field == 0) return;
      if (key == "name" || key == "role" || key == "weapon" || key.starts_with("notes.") ||
          key.starts_with("cyberware."))
        found = searchFolded(v).find(wanted) != std::string::npos;
    }
  });
  return found;
}

}  // namespace korvanpc

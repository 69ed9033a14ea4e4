// The roster port over the roster library: its choice of the data file, its stores (lock,
// journal, fingerprints), its generation of gangs from a seed, its changes of stored characters
// guarded by their identity (edit, reroll, deletion) and its writers of every format.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "editions/field_table.h"
#include "engine_roster.h"
#include "formats/character.h"
#include "formats/json_stream.h"
#include "formats/writer.h"
#include "roster/batch.h"
#include "roster/changes.h"
#include "roster/data_files.h"
#include "roster/editions.h"
#include "roster/generate.h"
#include "roster/output.h"
#include "roster/selection.h"
#include "roster/store.h"
#include "storage/data_file.h"
#include "text/numbers.h"
#include "text/strings.h"

namespace korvaweb {

// Answers the web server's roster calls on one data file. A read borrows an idle store; a change
// to a stored character takes mutex_, checks that the record still has the fingerprint the caller
// saw, writes, and calls wrote() so that the file's status is taken anew. Gang and reroll previews
// store nothing, and the matching save rolls again from the same seed. guarded() turns exceptions
// into a Failed answer, while refusals and conflicts have outcomes of their own. The list is
// served from rows held in memory.
std::string_view outcomeName(Outcome o) {
  // In the order of Outcome.
  static constexpr std::string_view names[] = {"done",   "refused",       "changed",    "replaced",
                                               "failed", "not-confirmed", "unconfirmed"};
  // The outcome is the index, so a new Outcome needs its name at the same place here, or this
  // reads past the end of the array.
  return names[static_cast<size_t>(o)];
}

namespace {

// A blank number becomes an empty text, so that it stays apart from a 0, which becomes "0".
std::string numberText(const formats::Number& n) {
  return n ? std::to_string(*n) : std::string();
}

// The keys are those of the field table, the same ones characterOf looks up, so the two functions
// carry a character to texts and back.
FieldValues valuesOf(const formats::Character& c) {
  FieldValues values;
  formats::forEachValue(c, [&](const editions::FieldEntry& entry, int, const auto& value) {
    if constexpr (std::is_same_v<std::decay_t<decltype(value)>, formats::Number>)
      values[std::string(entry.key)] = numberText(value);
    else
      values[std::string(entry.key)] = value;
  });
  return values;
}

// The character of `values` (a value missing is blank); a number that is no whole number is
// refused by setField before this is called, so it reads here as blank.
formats::Character characterOf(const FieldValues& values, const formats::FormatEdition& edition) {
  formats::Character c;
  c.edition = &edition;
  formats::forEachValue(c, [&](const editions::FieldEntry& entry, int, auto& value) {
    const auto it = values.find(entry.key);
    if (it == values.end()) return;
    if constexpr (std::is_same_v<std::decay_t<decltype(value)>, formats::Number>) {
      const std::string digits = text::trimBlanks(it->second);
      value = digits.empty() ? std::nullopt : text::digitsValue(digits, 9);
    } else {
      value = it->second;
    }
  });
  return c;
}

// The writer gives an array even for one character, so the single object is taken out of it.
// ordered_json keeps the writer's order of keys, where the plain json type would sort them, and
// dump() without an indent puts the object on one line.
std::string jsonEntry(const formats::Character& c) {
  std::ostringstream out;
  formats::writeAll(formats::Format::Json, out, {c});
  return nlohmann::ordered_json::parse(out.str()).at(0).dump();
}

// A reader of the data file has a store of its own (its own platform and error trap), so that
// reads run beside each other and beside a write, under the data file's shared lock as another
// program's would.
using Store = roster::Store;

// mutex_ and rowsMutex_ are held for a whole call and are not taken together. idleMutex_ and
// statMutex_ are held briefly, inside either of them or alone, and neither of the first two is
// ever asked for under them, so the locks cannot wait on each other in a circle. None is
// recursive: a method that holds mutex_ must not call another public method that takes it.
class EngineRoster : public RosterPort {
 public:
  EngineRoster(const DataFileChoice& choice, const engine::Edition& edition)
      : path_(choice.path),
        fileName_(std::filesystem::path(choice.path).filename().string()),
        edition_(edition) {}

  std::string fileName() const override { return fileName_; }
  std::string edition() const override { return std::string(edition_.format.version); }

  std::vector<std::string> roles() const override {
    std::vector<std::string> names;
    for (const generation::RoleEntry* r : roster::rolesOf(edition_)) names.emplace_back(r->name);
    return names;
  }

  std::vector<FieldInfo> fields() const override {
    std::vector<FieldInfo> out;
    const int column = edition_.layout.column;
    for (const editions::FieldEntry& entry : editions::kFieldTable) {
      const editions::InEdition& in = entry.in[column];
      if (entry.key.empty() || !in.inDocuments()) continue;
      FieldInfo info{std::string(entry.key), entry.type == editions::ValueType::Number, in.width,
                     "", std::string(in.fixed)};
      // The choices are the field's own list in words where it has one, or the range of a number;
      // for any other field the text stays empty.
      if (in.check.hasChoices()) {
        info.choices = editions::choicesInWords(in.check);
      } else if (info.number && in.width > 0) {
        const auto [low, high] = editions::numberRange(entry, in);
        info.choices = std::to_string(low) + " to " + std::to_string(high);
      }
      out.push_back(std::move(info));
    }
    return out;
  }

  // The racy mark is dropped here, as only the number is handed out. A change by another program
  // may show up to 200 milliseconds late, a write of this object at the next call.
  std::uint64_t fingerprint() override {
    bool racy = false;
    return fileStatus(racy);
  }

  // Filters and sorts pointers into rows_ and copies only the rows of the page asked for. The lock
  // is held to the end because another call's loadRows would replace rows_ and leave the pointers
  // dangling.
  RosterPage list(const RosterQuery& query) override {
    RosterPage page;
    std::lock_guard lock(rowsMutex_);
    try {
      Reader reader(*this);
      loadRows(reader.store());
    } catch (const std::exception& e) {
      page.outcome = Outcome::Failed;
      page.message = e.what();
      return page;
    }
    // Folded by the same function as each row's searchText; otherwise a search typed with capitals
    // or accents would not be found in it.
    const std::string wanted = roster::searchFolded(text::trimBlanks(query.search));
    const std::string role = roster::wantedRole(edition_, text::trimBlanks(query.role));
    std::vector<const Row*> matching;
    for (const Row& row : rows_) {
      if (!role.empty() && row.roleFolded != role) continue;
      if (!wanted.empty() && row.searchText.find(wanted) == std::string::npos) continue;
      matching.push_back(&row);
    }
    auto keyOf = [&](const Row* r) -> const std::string& {
      return query.sort == RosterSort::Name ? r->nameKey : r->roleKey;
    };
    // rows_ already stands in record order, so that order needs no sort, and the stable sort keeps
    // it among characters with equal keys.
    if (query.sort != RosterSort::Record)
      std::stable_sort(matching.begin(), matching.end(),
                       [&](const Row* a, const Row* b) { return keyOf(a) < keyOf(b); });
    // This turns the order of equal keys round as well: of two characters with one name, the
    // higher record then comes first.
    if (query.descending) std::reverse(matching.begin(), matching.end());
    page.total = static_cast<int>(matching.size());
    page.records = static_cast<int>(rows_.size());
    // The offset and the limit come from the caller and are brought into range. Of 45 matches,
    // offset 40 and limit 20 give the rows 40 to 44, offset 60 becomes 45 and gives an empty page,
    // and a negative limit counts as 0.
    const size_t from = static_cast<size_t>(std::clamp(query.offset, 0, page.total));
    const size_t to =
        std::min(matching.size(), from + static_cast<size_t>(std::max(query.limit, 0)));
    for (size_t i = from; i < to; ++i) page.rows.push_back(matching[i]->row);
    return page;
  }

  Sheet read(int record) override {
    return guarded<Sheet>([&] {
      Reader reader(*this);
      return readLocked(reader.store(), record);
    });
  }

  // Checks one value by building the whole character from `values`, pinning this field on it and
  // reading the field back. `values` changes only when the pin is taken; after a refusal it is as
  // it was.
  std::optional<FieldRefusal> setField(FieldValues& values, std::string_view key,
                                       std::string_view value) override {
    const std::string name(key);
    const editions::FieldEntry* entry = editions::findField(key);
    if (!entry) return FieldRefusal{name, "is not a field of the sheet"};
    const editions::InEdition& in = entry->in[edition_.layout.column];
    // A width of 0 marks a field that this edition's record has no room for.
    if (in.width == 0) return FieldRefusal{name, "is not stored in edition " + edition()};
    // Numbers and choices as typed into a field, blanks around them left out.
    const bool typed = entry->type == editions::ValueType::Number || in.check.hasChoices();
    const std::string text = typed ? text::trimBlanks(value) : std::string(value);
    formats::Character c = characterOf(values, edition_.format);
    try {
      roster::applyPins(c, {pinOf(name, text)});
    } catch (const roster::PinRefused& e) {
      return FieldRefusal{name, e.why};
    }
    // Only the named field is taken from the pinned character, in the form the roster shows it; if
    // the pin changed anything else in `c`, that is dropped.
    values[name] = roster::shownValue(c, name);
    return std::nullopt;
  }

  // With SaveMode::Keep the given values are laid over the stored character and the differences
  // written to the same record; otherwise `base` stays empty, each value given is checked and a
  // new record is appended. The lock covers the check of the identity as well as the write, so no
  // other change made through this object can come between them.
  SaveResult save(const Identity& expected, const FieldValues& values, SaveMode mode) override {
    std::lock_guard lock(mutex_);
    return guarded<SaveResult>([&] {
      SaveResult result;
      std::optional<roster::Roster> roster;
      std::vector<roster::StoredCharacter> held;
      FieldValues base;
      if (mode == SaveMode::Keep) {
        roster.emplace(fileRequest());
        if (Sheet refusal = choose(*roster, expected, held); refusal.outcome != Outcome::Done) {
          // The answer of choose() tells only what happened; conflict() reads the record again so
          // that a changed character can be sent along in its present version.
          Reader reader(*this);
          return conflict(reader.store(), expected);
        }
        base = valuesOf(held.front().character);
      }
      FieldValues merged = base;
      for (const auto& [key, text] : values) {
        const auto was = base.find(key);
        // A value equal to the stored one is not checked, so an old entry that setField would
        // refuse does not stop the saving of another field.
        if (was != base.end() && was->second == text) continue;
        // The loop goes on after a refusal, so that the caller learns of all refused fields at
        // once; nothing is written if there is even one.
        if (auto refusal = setField(merged, key, text)) result.refusals.push_back(*refusal);
      }
      if (!result.refusals.empty()) {
        result.outcome = Outcome::Refused;
        result.message = "Nothing saved: " + std::to_string(result.refusals.size()) +
                         (result.refusals.size() == 1 ? " value is" : " values are") + " not taken";
        return result;
      }
      if (mode == SaveMode::Keep) {
        // The changed fields as the pins of an edit, as korvanpc edit --set gives them: a
        // statistic's current value follows it unless that is changed too.
        std::vector<roster::Pin> pins;
        // Compared with the stored values a second time, because setField may have brought a text
        // back to what is stored: " 7 " typed over "7" differs in the loop above, but is trimmed
        // there and then needs no pin.
        for (const auto& [key, text] : merged)
          if (const auto was = base.find(key); was == base.end() || was->second != text)
            pins.push_back(pinOf(key, text));
        const roster::Roster::Edited edited = roster->edit(held.front(), pins, {}, false);
        return written(*roster, edited.written, expected);
      }
      const formats::Character after = characterOf(merged, edition_.format);
      editions::WorkingRecord record;
      formats::toRecord(after, record);
      bool confirmed = true;
      int number = 0;
      {
        // The block gives the store back before savedAs() asks for one, so the same store can
        // serve the reading back.
        Reader reader(*this);
        number = reader.store().append({record}, &confirmed);
      }
      wrote();
      return savedAs(number, confirmed);
    });
  }

  // Runs the generation into memory as JSON and reads that text back into sheets, so the preview
  // goes through the same rolling as the save and nothing reaches the data file.
  GangPreview previewGang(const GangPlan& plan) override {
    GangPreview preview;
    try {
      roster::GenerateRequest request = gangRequest(plan);
      // A seed chosen here must go back to the caller, since saveGang takes no plan without one.
      preview.seed = plan.seed ? *plan.seed : roster::freshSeed();
      roster::Generation generation(request);
      std::ostringstream out;
      generation.run(preview.seed, out, {});
      std::istringstream in(out.str());
      formats::readJsonEntries(in, &edition_.format,
                               [&](const formats::Character& c, const editions::WorkingRecord&) {
                                 Sheet& sheet = preview.characters.emplace_back();
                                 // Only the name is filled in: a character that is not stored has
                                 // no record number and no fingerprint yet.
                                 sheet.identity.name = text::trimBlanks(c.name);
                                 sheet.values = valuesOf(c);
                                 sheet.json = jsonEntry(c);
                               });
      preview.message = std::to_string(preview.characters.size()) +
                        (preview.characters.size() == 1 ? " character" : " characters") +
                        " of seed " + std::to_string(preview.seed) + ", not saved yet";
    } catch (const roster::Error& e) {
      // roster::Error has to be caught before std::exception, so that a plan the roster does not
      // accept reads as Refused and not as Failed.
      preview.outcome = Outcome::Refused;
      preview.message = e.what();
    } catch (const std::exception& e) {
      preview.outcome = Outcome::Failed;
      preview.message = e.what();
    }
    return preview;
  }

  // The characters are rolled anew from the plan and its seed and not taken from the preview, so
  // the plan must be the one previewed for the same gang to be stored.
  SaveResult saveGang(const GangPlan& plan) override {
    if (!plan.seed) return refused<SaveResult>("A gang is saved by the seed of its preview");
    std::lock_guard lock(mutex_);
    return guarded<SaveResult>([&] {
      roster::GenerateResult done;
      try {
        roster::GenerateRequest request = gangRequest(plan);
        request.save = "";
        request.data = path_;
        roster::Generation generation(request);
        // The run needs a stream for its JSON; the text is not used, as the answer is read back
        // from the data file.
        std::ostringstream shown;
        done = generation.run(*plan.seed, shown, {});
      } catch (const roster::Error& e) {
        // Caught inside the guarded call, which would otherwise report it as Failed.
        return refused<SaveResult>(std::string(e.what()) + ": nothing saved");
      }
      wrote();
      SaveResult result;
      result.message = "Saved as " + roster::recordsText(done.firstSaved, done.count);
      if (!done.confirmed) {
        result.outcome = Outcome::Unconfirmed;
        result.message += std::string(roster::kNotConfirmedWords);
      }
      Reader reader(*this);
      result.saved = readLocked(reader.store(), done.firstSaved);
      return result;
    });
  }

  // A dry run that lays the rolled values over the stored ones for show. It takes no mutex_,
  // because it writes nothing; the seed goes back in the sheet so that saveReroll can repeat the
  // roll.
  Sheet reroll(const Identity& identity, std::string_view section,
               std::optional<std::uint64_t> seed) override {
    try {
      roster::checkSection(std::string(section));
    } catch (const roster::Error& e) {
      return refused<Sheet>(e.what());
    }
    return guarded<Sheet>([&] {
      roster::Roster roster(fileRequest());
      std::vector<roster::StoredCharacter> held;
      if (Sheet refusal = choose(roster, identity, held); refusal.outcome != Outcome::Done)
        return refusal;
      const std::uint64_t runSeed = seed ? *seed : roster::freshSeed();
      const roster::Roster::Rerolled rolled =
          roster.reroll(held, std::string(section), runSeed, /*dryRun=*/true);
      // Without a change there is no front() to show, so the roster's own message is the answer.
      if (rolled.changes.empty()) return refused<Sheet>(rolled.written.message);
      const roster::RecordChange& change = rolled.changes.front();
      Sheet sheet;
      sheet.identity = identity;
      sheet.values = valuesOf(held.front().character);
      // `change` holds only the fields that came out different, so the others keep their stored
      // values.
      for (const roster::Change& c : change.changes) sheet.values[c.key] = c.after;
      sheet.json = jsonEntry(characterOf(sheet.values, edition_.format));
      sheet.seed = runSeed;
      sheet.message = std::string(section) + " rolled again: " + change.words + "; not saved yet";
      return sheet;
    });
  }

  // Repeats the roll of the preview with the same section and seed. The fingerprint check matters
  // for this: the roll then starts from the very record that was previewed, and a character
  // changed since then is answered with a conflict.
  SaveResult saveReroll(const Identity& identity, std::string_view section,
                        std::uint64_t seed) override {
    std::lock_guard lock(mutex_);
    return guarded<SaveResult>([&] {
      roster::Roster roster(fileRequest());
      std::vector<roster::StoredCharacter> held;
      if (Sheet refusal = choose(roster, identity, held); refusal.outcome != Outcome::Done) {
        if (refusal.outcome == Outcome::Changed || refusal.outcome == Outcome::Replaced) {
          Reader reader(*this);
          return conflict(reader.store(), identity);
        }
        return SaveResult{refusal.outcome, refusal.message, {}, {}, {}};
      }
      const roster::Roster::Rerolled rolled =
          roster.reroll(held, std::string(section), seed, /*dryRun=*/false);
      return written(roster, rolled.written, identity);
    });
  }

  // Two checks stand before the deletion: the record must still hold the character as it was read,
  // and the name given must be the one stored there. The first matters most after another
  // deletion, when the same number may belong to the next character.
  Result remove(const Identity& identity, std::string_view expectedName) override {
    std::lock_guard lock(mutex_);
    return guarded<Result>([&] {
      roster::Roster roster(fileRequest());
      std::vector<roster::StoredCharacter> held;
      if (Sheet refusal = choose(roster, identity, held); refusal.outcome != Outcome::Done)
        return Result{refusal.outcome, refusal.message};
      try {
        roster::checkExpectedNames(held, {std::string(text::trimBlanks(expectedName))});
      } catch (const roster::Error&) {
        // NotConfirmed is the caller's name not matching, with nothing deleted. The roster's own
        // NotConfirmed, handled below, is a deletion that was made without its confirmation and is
        // passed on as Unconfirmed.
        return Result{Outcome::NotConfirmed,
                      "Record " + std::to_string(identity.record) + " holds \"" +
                          text::trimBlanks(held.front().character.name) + "\": nothing deleted"};
      }
      int left = 0;
      const roster::WriteResult r = roster.remove(held, left);
      // Called before the outcome is looked at: a reset without need costs one more look at the
      // file, a missing one could leave deleted rows in the list.
      wrote();
      const std::string done = "Deleted \"" + identity.name + "\"; the records after it moved up";
      switch (r.outcome) {
        case roster::Outcome::Done:
          return Result{Outcome::Done, done};
        case roster::Outcome::NotConfirmed:
          return Result{Outcome::Unconfirmed, done + std::string(roster::kNotConfirmedWords)};
        default:
          return Result{outcomeOf(r.outcome), r.message};
      }
    });
  }

  // All or nothing: one character that was changed or moved ends the export with its message. The
  // characters are written in the order of the selection, and one chosen twice is written twice.
  Download exportSelection(const std::vector<Identity>& selection, std::string_view format,
                           std::string_view layout) override {
    return guarded<Download>([&] {
      const std::optional<formats::Format> f = formats::formatNamed(format);
      const std::optional<formats::Layout> l =
          formats::layoutNamed(layout.empty() ? "sheet" : layout);
      // Text and HTML are formats the library knows by name, so they have to be turned away here
      // along with unknown names.
      if (!f || !l || *f == formats::Format::Text || *f == formats::Format::Html)
        return refused<Download>("Downloads are JSON, CSV, Markdown or PDF");
      if (selection.empty()) return refused<Download>("Choose at least one character");
      roster::Roster roster(fileRequest());
      std::vector<formats::Character> characters;
      for (const Identity& id : selection) {
        std::vector<roster::StoredCharacter> held;
        if (Sheet refusal = choose(roster, id, held); refusal.outcome != Outcome::Done) {
          Download d;
          d.outcome = refusal.outcome;
          d.message = refusal.message;
          return d;
        }
        characters.push_back(held.front().character);
      }
      Download d;
      std::ostringstream out;
      roster::OutputRequest request;
      request.format = std::string(format);
      request.layout = std::string(layout);
      roster::writeEvery(*f, out, characters, request);
      d.bytes = out.str();
      static constexpr std::pair<formats::Format, std::pair<const char*, const char*>> kinds[] = {
          {formats::Format::Json, {"application/json", "json"}},
          {formats::Format::Csv, {"text/csv; charset=utf-8", "csv"}},
          {formats::Format::Markdown, {"text/markdown; charset=utf-8", "md"}},
          {formats::Format::Pdf, {"application/pdf", "pdf"}},
      };
      // A format let through by the check above needs its row in `kinds`, or the download would go
      // out without a content type and a file name.
      for (const auto& [kind, type] : kinds)
        if (kind == *f) {
          d.contentType = type.first;
          d.fileName = std::string("characters.") + type.second;
        }
      return d;
    });
  }

  // Collects the records of the whole document before the first write and appends them in one
  // call, so a fault in the last entry leaves the data file as it was.
  ImportResult importJson(const DocumentSource& document) override {
    std::lock_guard lock(mutex_);
    ImportResult result;
    std::vector<editions::WorkingRecord> records;
    bool confirmed = true;
    try {
      const std::unique_ptr<std::istream> in = document();
      formats::readJsonEntries(
          *in, &edition_.format,
          [&](const formats::Character&, const editions::WorkingRecord& r) {
            records.push_back(r);
          },
          document);
    } catch (const formats::FormatError& e) {
      result.outcome = Outcome::Refused;
      // The error's text may run over several lines; each becomes a message of its own.
      std::istringstream lines(e.what());
      for (std::string line; std::getline(lines, line);) result.messages.push_back(line);
      result.messages.push_back("Nothing imported");
      return result;
    }
    if (records.empty()) {
      result.outcome = Outcome::Refused;
      result.messages.push_back("The document holds no characters: nothing imported");
      return result;
    }
    try {
      Reader reader(*this);
      result.firstRecord = reader.store().append(records, &confirmed);
    } catch (const roster::Error& e) {
      result.outcome = Outcome::Refused;
      result.messages.push_back(std::string(e.what()) + ": nothing imported");
      return result;
    } catch (const std::exception& e) {
      result.outcome = Outcome::Failed;
      result.messages.push_back(e.what());
      return result;
    }
    wrote();
    result.imported = static_cast<int>(records.size());
    // The last number is worked out from the first: 3 characters from record 41 are "records 41 to
    // 43".
    result.messages.push_back("Imported " + std::to_string(result.imported) +
                              (result.imported == 1 ? " character" : " characters") +
                              " as records " + std::to_string(result.firstRecord) + " to " +
                              std::to_string(result.firstRecord + result.imported - 1));
    if (!confirmed) {
      result.outcome = Outcome::Unconfirmed;
      result.messages.back() += std::string(roster::kNotConfirmedWords);
    }
    return result;
  }

 private:
  // Tested in gangRequest, so it holds for the preview and the save alike.
  static constexpr long long kMostInAGang = 100;
  static constexpr std::uint64_t kRacyNanoseconds = 50'000'000;

  // The data file's status as one number, taken anew at most five times a second. `racy`: the
  // file changed within the last few milliseconds, where a second change may leave the same
  // status (file times advance in ticks), so that nothing read now is kept on its strength.
  std::uint64_t fileStatus(bool& racy) {
    using Clock = std::chrono::steady_clock;
    std::lock_guard lock(statMutex_);
    const auto now = Clock::now();
    if (statTaken_ && now - statAt_ < std::chrono::milliseconds(200)) {
      // The mark is kept with the number it belongs to. A file found racy stays so for these 200
      // milliseconds, which costs at most some further reading of rows.
      racy = statRacy_;
      return statPrint_;
    }
    struct stat st {};
    std::uint64_t print = 0;
    statRacy_ = false;
    // When stat fails, as for a file that is not there, the status is 0 and not racy; the file's
    // appearing then shows as a change.
    if (::stat(path_.c_str(), &st) == 0) {
      const std::uint64_t changed = static_cast<std::uint64_t>(st.st_ctim.tv_sec) * 1000000000u +
                                    static_cast<std::uint64_t>(st.st_ctim.tv_nsec);
      // Each part is XORed in and the result multiplied, in the manner of FNV, so the order of the
      // parts counts. Device and inode tell a file put in place of the old one by renaming, and
      // the change time tells a write after which the modification time was set back.
      for (const std::uint64_t part :
           {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::uint64_t>(st.st_size),
            static_cast<std::uint64_t>(st.st_mtim.tv_sec) * 1000000000u +
                static_cast<std::uint64_t>(st.st_mtim.tv_nsec),
            changed})
        print = (print ^ part) * 0x100000001b3ull;
      const auto wall = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
      // With a change at 1000 ms, a look at 1030 ms is racy (1030 < 1050) and one at 1060 ms is
      // not. A clock before 1970 is tested first, because the cast would make it a huge number
      // that looks long past the change.
      statRacy_ = wall < 0 || static_cast<std::uint64_t>(wall) < changed + kRacyNanoseconds;
    }
    statPrint_ = print;
    statAt_ = now;
    statTaken_ = true;
    racy = statRacy_;
    return print;
  }

  static roster::Pin pinOf(const std::string& key, const std::string& text) {
    return roster::Pin{key + "=" + text, key, text};
  }

  roster::FileRequest fileRequest() const { return roster::FileRequest{edition(), path_}; }

  // The roster's NotConfirmed becomes Unconfirmed here, as this port uses NotConfirmed for a name
  // that does not match. An outcome without a case of its own ends as Failed.
  static Outcome outcomeOf(roster::Outcome o) {
    switch (o) {
      case roster::Outcome::Done:
        return Outcome::Done;
      case roster::Outcome::Refused:
        return Outcome::Refused;
      case roster::Outcome::Changed:
        return Outcome::Changed;
      case roster::Outcome::Replaced:
        return Outcome::Replaced;
      case roster::Outcome::NotConfirmed:
        return Outcome::Unconfirmed;
      case roster::Outcome::Failed:
        break;
    }
    return Outcome::Failed;
  }

  // The stored character of the identity, into `held`; Changed or Replaced (with its message)
  // when its record no longer holds that character as it was read.
  static Sheet choose(roster::Roster& roster, const Identity& id,
                      std::vector<roster::StoredCharacter>& held) {
    Sheet answer;
    const roster::StoredRef ref{id.record, id.fingerprint, id.name};
    held.resize(1);
    // An untouched Sheet counts as Done; the callers test for that and then use held.front().
    if (roster.reread(ref, held.front())) return answer;
    // reread() did not accept the record, so `held` is emptied and nobody can work on what it may
    // have left there.
    held.clear();
    const roster::Outcome now = roster.identify(ref);
    answer.outcome = outcomeOf(now) == Outcome::Changed ? Outcome::Changed : Outcome::Replaced;
    answer.message = answer.outcome == Outcome::Changed
                         ? "\"" + id.name + "\" was changed since it was read: nothing written"
                         : "Record " + std::to_string(id.record) + " no longer holds \"" + id.name +
                               "\" (a deletion moved the records): nothing written";
    return answer;
  }

  // The answer to a write of a stored character through the roster.
  SaveResult written(roster::Roster&, const roster::WriteResult& w, const Identity& id) {
    const Outcome o = outcomeOf(w.outcome);
    // A conflict can still turn up here after choose() found none, since another program may write
    // to the file between the two and mutex_ holds back only this object.
    if (o == Outcome::Changed || o == Outcome::Replaced) {
      Reader reader(*this);
      return conflict(reader.store(), id);
    }
    if (o != Outcome::Done && o != Outcome::Unconfirmed)
      return SaveResult{o, w.message, {}, {}, {}};
    wrote();
    return savedAs(id.record, o == Outcome::Done);
  }

  // Serves appended and edited records alike, so the caller must have made the write and called
  // wrote() before.
  SaveResult savedAs(int number, bool confirmed) {
    SaveResult result;
    result.message = "Saved as record " + std::to_string(number);
    if (!confirmed) {
      result.outcome = Outcome::Unconfirmed;
      result.message += std::string(roster::kNotConfirmedWords);
    }
    // The change stands whatever the reading back meets: a fault then is said, not reported as
    // a failed save (which would invite saving it twice).
    try {
      Reader reader(*this);
      result.saved = readLocked(reader.store(), number);
    } catch (const std::exception& e) {
      result.saved = Sheet{Outcome::Failed, e.what(), {number, 0, ""}, {}, {}, {}};
      result.message += "; reading it back failed: " + std::string(e.what());
    }
    return result;
  }

  // The generation request of a gang's plan: its roles and counts, pins and notes lines.
  roster::GenerateRequest gangRequest(const GangPlan& plan) const {
    roster::GenerateRequest request;
    request.edition = edition();
    long long total = 0;
    // Each role is put as the text "solo=3", the form a count has on the command line of generate.
    for (const auto& [role, count] : plan.roles) {
      request.roles.push_back(role + "=" + std::to_string(count));
      total += count;
    }
    if (request.roles.empty()) throw roster::Error("Give a role and a count");
    if (total > kMostInAGang)
      throw roster::Error("A gang has at most " + std::to_string(kMostInAGang) + " characters");
    request.out.format = "json";
    request.out.quiet = true;
    for (const auto& [key, value] : plan.pins) request.pins.push_back(key + "=" + value);
    std::istringstream lines(plan.notes);
    // Lines that hold only blanks are left out; the others keep the blanks around them.
    for (std::string line; std::getline(lines, line);)
      if (!text::trimBlanks(line).empty()) request.notes.push_back(line);
    return request;
  }

  // The keys are folded once when the rows are loaded, so that a search or a sort only compares
  // texts.
  struct Row {
    RosterRow row;
    std::string searchText;  // folded
    std::string nameKey, roleKey;
    std::string roleFolded;  // as a role selector matches it
  };

  template <class R>
  static R refused(std::string message) {
    R r;
    r.outcome = Outcome::Refused;
    r.message = std::move(message);
    return r;
  }

  // Runs a call, turning a file fault or a record the formats cannot read into Failed.
  template <class R, class F>
  static R guarded(F&& f) {
    // `R` needs an outcome and a message. A roster::Error that should read as Refused has to be
    // caught inside `f`, because whatever arrives here becomes Failed.
    try {
      return f();
    } catch (const std::exception& e) {
      R r;
      r.outcome = Outcome::Failed;
      r.message = e.what();
      return r;
    }
  }

  std::string storedName(const editions::WorkingRecord& record) const {
    return text::trimBlanks(formats::fromCodePage(record[2]));
  }

  // The record no longer has the identity's fingerprint: Changed when it holds the same
  // character (its name), with that version; Replaced when it holds another or none.
  SaveResult conflict(Store& store, const Identity& id) {
    SaveResult result;
    // A number outside the file is not read, as after a deletion that made the file shorter; the
    // empty sheet then has no name to match.
    Sheet now =
        id.record >= 1 && id.record <= store.count() ? readLocked(store, id.record) : Sheet{};
    // The name alone decides, so a character that was given another name in the meantime counts as
    // replaced.
    if (now.outcome == Outcome::Done && now.identity.name == id.name) {
      result.outcome = Outcome::Changed;
      result.message = "\"" + id.name + "\" was changed since it was read: nothing written";
      result.current = std::move(now);
    } else {
      result.outcome = Outcome::Replaced;
      result.message = "Record " + std::to_string(id.record) + " no longer holds \"" + id.name +
                       "\" (a deletion moved the records): nothing written";
    }
    return result;
  }

  Sheet readLocked(Store& store, int record) {
    Sheet sheet;
    // Records count from 1. A number past the end is answered as Replaced, since it may have been
    // right before a deletion.
    if (record < 1 || record > store.count()) {
      sheet.outcome = Outcome::Replaced;
      sheet.message = "There is no record " + std::to_string(record);
      return sheet;
    }
    storage::Position position;
    position.recordNumber = record;
    editions::WorkingRecord stored;
    // The read has to come before the hash below, which is taken from the image it leaves in
    // `position`.
    store.dataFile().read(position, stored);
    const formats::Character c = formats::fromRecord(stored, edition_.format);
    // The fingerprint covers the stored bytes and not the decoded values. rowOf uses the same
    // hash, so an identity taken from the list can be used for a read or a change.
    sheet.identity = {record, storage::recordHash(position.recordImage), text::trimBlanks(c.name)};
    sheet.values = valuesOf(c);
    sheet.json = jsonEntry(c);
    return sheet;
  }

  // The rows of every record, read again only when the file may have changed.
  void loadRows(Store& store) {
    bool racy = false;
    // The status is taken before the records are read. A change during the reading then leaves the
    // older number with the rows, and the next call reads again; taken afterwards, it would mark
    // old rows as current.
    const std::uint64_t print = fileStatus(racy);
    if (rowsLoaded_ && print == rowsPrint_) return;
    // Filled aside and moved in at the end, so a fault halfway leaves the former rows and their
    // status together.
    std::vector<Row> rows;
    rows.reserve(static_cast<size_t>(store.count()));
    roster::StoredReader reader(store.dataFile(), edition_.format);
    store.scanRecords([&](int n, std::string_view image) {
      rows.push_back(rowOf(n, reader.fields(image), storage::recordHash(image)));
    });
    rows_ = std::move(rows);
    rowsPrint_ = print;
    // Rows read just after a change are read again next time: a change in the same tick would
    // leave the same status.
    rowsLoaded_ = !racy;
  }

  Row rowOf(int number, const editions::WorkingRecord& record, std::uint64_t hash) const {
    Row row;
    formats::Character c;
    try {
      c = formats::fromRecord(record, edition_.format);
    } catch (const formats::FormatError&) {
      // A number field the formats cannot read: the row still shows its texts.
      c.name = formats::fromCodePage(record[2]);
      // The other fields stay empty, so such a row is found by its name and role only.
      c.role = formats::fromCodePage(record[3]);
    }
    row.row.identity = {number, hash, text::trimBlanks(c.name)};
    row.row.role = text::trimBlanks(c.role);
    // The list shows the first line with any text, while the search below covers all of them.
    for (const std::string& line : c.notes)
      if (const std::string t = text::trimBlanks(line); !t.empty()) {
        row.row.notes = t;
        break;
      }
    // The line break between the fields keeps a search from matching across two of them: "Ana" and
    // "Solo" are not found by "asolo".
    std::string all = c.name + "\n" + c.role + "\n" + c.weapon;
    for (const std::string& line : c.notes) all += "\n" + line;
    formats::forEachValue(c, [&](const editions::FieldEntry& entry, int, const auto& value) {
      if constexpr (!std::is_same_v<std::decay_t<decltype(value)>, formats::Number>)
        if (entry.key.starts_with("cyberware.")) all += "\n" + value;
    });
    row.searchText = roster::searchFolded(all);
    row.nameKey = roster::searchFolded(row.row.identity.name);
    // Sorts by role and then by name. The line break is lower than any printable character, so a
    // role comes before a longer one that begins with it.
    row.roleKey = roster::searchFolded(row.row.role) + "\n" + row.nameKey;
    // Kept apart from roleKey because list() compares it with the result of wantedRole, which
    // needs the roster's own folding of roles.
    row.roleFolded = roster::foldedRole(c.role);
    return row;
  }

  // After a write of this program: the file's status is taken anew at the next ask, so that
  // the roster never shows rows from before it.
  void wrote() {
    std::lock_guard lock(statMutex_);
    // Only the status is dropped. The rows stay until the next list finds a different number.
    statTaken_ = false;
  }

  std::unique_ptr<Store> newStore() const { return std::make_unique<Store>(path_, edition_); }

  // A store for reading, taken from the idle ones (or made) and given back after.
  class Reader {
   public:
    // Takes the store given back last, or makes one when none is idle. If making it throws, the
    // constructor fails, the destructor does not run and the idle stores are as before.
    explicit Reader(EngineRoster& roster) : roster_(roster) {
      std::lock_guard lock(roster_.idleMutex_);
      if (roster_.idle_.empty()) {
        store_ = roster_.newStore();
      } else {
        store_ = std::move(roster_.idle_.back());
        roster_.idle_.pop_back();
      }
    }
    // Runs when a read throws as well, so a store is not lost by a fault. It uses the roster's
    // lock and list, so a Reader must end before its EngineRoster does.
    ~Reader() {
      std::lock_guard lock(roster_.idleMutex_);
      roster_.idle_.push_back(std::move(store_));
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    Store& store() { return *store_; }

   private:
    EngineRoster& roster_;
    std::unique_ptr<Store> store_;
  };

  std::string path_;
  std::string fileName_;
  // Held by reference, so the edition must outlive this object.
  const engine::Edition& edition_;

  std::mutex mutex_;  // one change of the data file at a time, through the writer
  std::mutex idleMutex_;
  // Grows to the largest number of Readers alive at one time and is not cut back.
  std::vector<std::unique_ptr<Store>> idle_;

  std::mutex rowsMutex_;  // the roster's rows, read again when the file changed
  std::vector<Row> rows_;
  // The file's status at the time rows_ was read; it counts only while rowsLoaded_ is true.
  std::uint64_t rowsPrint_ = 0;
  bool rowsLoaded_ = false;

  std::mutex statMutex_;
  std::chrono::steady_clock::time_point statAt_;
  std::uint64_t statPrint_ = 0;
  // False before the first look and after each wrote(), which makes fileStatus look again even
  // within the 200 milliseconds.
  bool statTaken_ = false;
  bool statRacy_ = false;
};

}  // namespace

// Turns the roster's errors into StartError, the type the start of the program catches and shows
// to the user.
DataFileChoice chooseDataFile(const std::string& given, const std::string& edition) {
  try {
    const roster::ChosenFile chosen = roster::chooseFile(roster::FileRequest{edition, given});
    // With an error code is_directory does not throw: a path that does not exist gives false and
    // passes on as chosen.
    std::error_code ec;
    if (std::filesystem::is_directory(chosen.path, ec))
      throw StartError(chosen.path + " is a folder, not a data file");
    return {chosen.path, std::string(chosen.edition.format.version)};
  } catch (const roster::Error& e) {
    throw StartError(e.what());
  }
}

std::unique_ptr<RosterPort> makeEngineRoster(const DataFileChoice& choice) {
  return std::make_unique<EngineRoster>(choice, roster::editionOrFail(choice.edition));
}

}  // namespace korvaweb

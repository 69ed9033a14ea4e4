// Changes to stored characters: the characters a change works on, an edit of fields and
// notes, a reroll of one section, and a deletion, each through the storage library's own save
// and deletion (lock, journal, one compaction with one backup). A write checks the identity of
// what it read: the record still holds it (Done), holds it edited since (Changed), or holds
// another character or none (Replaced); only the first is written.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/character.h"
#include "roster/data_files.h"
#include "roster/error.h"
#include "roster/pins.h"
#include "roster/selection.h"
#include "roster/store.h"

namespace roster {

// The sections a reroll takes.
inline constexpr std::string_view kSections[] = {"stats",       "skills", "cyberware",
                                                 "personality", "weapon", "name"};

// Which stored characters a change works on: records and ranges, or every character matching
// the role, the name and the search.
struct ChangeSelection {
  std::vector<std::string> records;  // "3", "5-8"
  std::string role, name, search;
};

// A stored character as a change read it, with its record's image, so that writing it back is
// the programs' save with its check of what the record holds.
struct StoredCharacter {
  StoredRef ref;
  formats::Character character;
  storage::Position position;
  editions::WorkingRecord fields;
};

// "record 3 (Solo, Vex Rook)".
std::string recordWords(const StoredCharacter& s);
// "age 25 -> 30, notes.1 blank -> owes the Vipers", or "nothing changed".
std::string changeWords(const std::vector<Change>& changes);

// What a write or a removal did, with its message when it did not (Done: "").
struct WriteResult {
  Outcome outcome = Outcome::Done;
  std::string message;
};

// One character's change: what it is now and what changed.
struct RecordChange {
  StoredRef ref;
  std::vector<Change> changes;
  std::uint64_t seed = 0;  // a reroll's seed of this record
  std::string words;       // a reroll's new values in words ("none" for an empty section)
};

class Roster {
 public:
  // The data file of the request, which must exist.
  explicit Roster(const FileRequest& f, Notice notice = {});

  const Edition& edition() const { return file_.edition; }
  const std::string& path() const { return file_.path; }

  // The characters the selection chooses, in the order of the records given, else in record
  // order. Throws Error for a wrong or missing record, a selection matching nothing, an empty
  // file and a file that changes while it is read.
  std::vector<StoredCharacter> choose(const ChangeSelection& s);
  // The one character of `ref` read again alone (a front end that kept its identity), into
  // `held`: false when its record no longer holds that version or is past the file (identify
  // then says what it holds). Throws Error for a record that does not decode.
  bool reread(const StoredRef& ref, StoredCharacter& held);

  // The changed fields of `after` written into the stored character's record, when the record
  // still holds what was read (the outcome says otherwise, and nothing is written).
  WriteResult write(StoredCharacter& stored, const formats::Character& after,
                    const std::vector<Change>& changes);
  // The same for several stored characters at once, all or none (one journal): when any record
  // no longer holds what was read, nothing is written and the outcome names that one.
  struct Write {
    StoredCharacter* stored;
    formats::Character after;
    std::vector<Change> changes;
  };
  WriteResult writeAll(std::vector<Write>& writes);
  // The characters removed in one compaction, when each record still holds what was read;
  // `left` becomes the records left.
  WriteResult remove(const std::vector<StoredCharacter>& stored, int& left);

  // What stands in a character's record now, for the outcome of a refused write: Changed (the
  // same name) or Replaced (another character, or none).
  Outcome identify(const StoredRef& ref);

  // An edit of one stored character: pins (FIELD=VALUE, parsed by parsePins) and notes put into
  // it and written (not in a dry run, whose outcome is Refused).
  struct Edited {
    RecordChange change;
    WriteResult written;
  };
  Edited edit(StoredCharacter& stored, const std::vector<Pin>& pins,
              const std::vector<std::string>& notes, bool dryRun);

  // A reroll of one section (kSections) of the stored characters, each from a seed of its own
  // derived from the run's seed, written all at once or not at all.
  struct Rerolled {
    std::vector<RecordChange> changes;  // those written (every one in a dry run); none when not
    WriteResult written;                // why they were not written, if they were not
  };
  Rerolled reroll(std::vector<StoredCharacter>& stored, const std::string& section,
                  std::uint64_t runSeed, bool dryRun);
  // Throws Error for the first character whose role this edition does not have (a role
  // edited on a sheet): such a one cannot be rerolled, and nothing of the reroll is done.
  void checkRerollable(const std::vector<StoredCharacter>& stored) const;

 private:
  formats::Character decoded(int n, const editions::WorkingRecord& fields) const;
  // The changed fields of `after` put into the stored character's field texts.
  void takeChanges(StoredCharacter& stored, const formats::Character& after,
                   const std::vector<Change>& changes) const;
  // Why a write of this stored character was not done: Changed or Replaced in words.
  WriteResult notWritten(const StoredCharacter& stored);
  [[noreturn]] void changedWhileRead() const;

  ChosenFile file_;
  Store store_;
};

// Throws Error for a section reroll does not take.
void checkSection(const std::string& section);

// The names a change expects (one for all records or one per record) checked against the
// chosen characters; throws Error for a wrong count or a record holding another name, its
// message ending in `nothingDone`.
void checkExpectedNames(const std::vector<StoredCharacter>& chosen,
                        const std::vector<std::string>& names,
                        std::string_view nothingDone = "nothing deleted");

}  // namespace roster

// Fields set by key (FIELD=VALUE, as --set gives them) and notes lines: their names are the JSON
// export's keys, their checks the sheet's, and the current values that follow the statistics.
#pragma once
#include <string>
#include <vector>

#include "formats/character.h"
#include "roster/error.h"

namespace roster {

struct Pin {
  std::string given;  // FIELD=VALUE as typed, for messages
  std::string key;    // a field table key, or "skills.NAME" for a skill by its name
  std::string value;
};

// Splits FIELD=VALUE arguments. Throws Error for one without "=" or naming no field of
// the edition (role is refused too: it chooses the tables).
std::vector<Pin> parsePins(const std::vector<std::string>& args,
                           const formats::FormatEdition& edition);

// One value a change made, in words: "age 25 -> 30".
struct Change {
  std::string key;
  std::string before, after;
};

// A pinned value its field's check refuses: the message names the argument; `why` alone says
// what the field takes ("takes 0 to 10 or a blank, not \"11\""), for a front end that shows
// it beside the field `key`.
struct PinRefused : Error {
  PinRefused(const std::string& message, std::string key, std::string why)
      : Error(message), key(std::move(key)), why(std::move(why)) {}
  std::string key, why;
};

// Puts the pinned values into the character, each checked as the sheet checks its field; the
// current REF, EMP and BODY follow a pinned statistic unless pinned themselves. The check of
// each value is editions::typedRefusal, the one an import asks too. Throws
// PinRefused naming the argument, the field and what the field takes (Error for a skill name
// the character lacks). Returns what changed.
std::vector<Change> applyPins(formats::Character& c, const std::vector<Pin>& pins);

// The current values of edition 2.0 after the statistics moved from `before` to c's: REF and
// BODY keep their implant bonus, EMP its humanity loss (a loss that took EMP to 0 is taken as
// the whole EMP it had). keep[i] leaves current value i (REF, EMP, BODY) as it is.
void followStatistics(formats::Character& c, const formats::Character& before,
                      const std::array<bool, 3>& keep = {});

// Puts each note into the first empty notes line, in order. Throws Error when a note does
// not fit a line (75 characters of the code page) or the lines run out.
void addNotes(formats::Character& c, const std::vector<std::string>& notes);

// Every value of the character by key, as shown in change lines ("" for a blank number).
std::string shownValue(const formats::Character& c, const std::string& key);

// The values that differ between two characters, in document order.
std::vector<Change> differences(const formats::Character& before, const formats::Character& after);

}  // namespace roster

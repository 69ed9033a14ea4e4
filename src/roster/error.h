// The roster's own error type and the outcomes of its writes, as every front end reports them.
#pragma once
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace roster {

// A bad input or a fault of one call, with its message in this system's words; thrown to the
// caller of that call alone (each call works through an error trap of its own).
struct Error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Where a call's notices go, a line each (a file read only in part): a front end shows them
// as it shows its messages.
using Notice = std::function<void(const std::string&)>;

// What a write of stored characters (an edit, a reroll's save, a deletion, an append) did.
enum class Outcome {
  Done,          // written and on the disk
  Refused,       // not written: the request was not carried out (a guard, a dry run)
  Changed,       // not written: the same character was edited since it was read
  Replaced,      // not written: another character stands in its record now, or none
  Failed,        // not written: a fault (the message says which)
  NotConfirmed,  // written, but the disk did not confirm it
};

// What a front end adds to a report of a change that stands although a flush after it failed.
inline constexpr std::string_view kNotConfirmedWords =
    ", but the system could not confirm the write reached the disk: check the disk";

// The outcome in words, for a front end that reports it as it stands: "done", "refused", ...
std::string_view outcomeWords(Outcome outcome);

}  // namespace roster

/*
 * Turns the outcome of a write into a fixed phrase that a front end can show as it stands.
 */
#include "roster/error.h"

namespace roster {

std::string_view outcomeWords(Outcome outcome) {
  switch (outcome) {
    case Outcome::Done:
      return "done";
    case Outcome::Refused:
      return "refused";
    case Outcome::Changed:
      return "changed by another program since it was read";
    case Outcome::Replaced:
      return "another character stands there now";
    case Outcome::Failed:
      return "failed";
    case Outcome::NotConfirmed:
      return "done, not confirmed on disk";
  }
  // Reached only by a value that is none of the enumerators.
  return "failed";
}

}  // namespace roster

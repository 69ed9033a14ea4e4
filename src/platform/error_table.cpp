// Error table and class explanations.
#include "platform/error_table.h"

#include <algorithm>
#include <iterator>

namespace platform {
namespace {

// Answers two lookups from constant tables: an error number gives a row with a class, title and
// advice, and that row's class gives a longer explanation. Both return references to data that
// lives as long as the program, so a caller may keep them. A number or class the tables lack gets
// a default entry, never a failure. Text lists are filled from the front, since the first empty
// view ends a list.
constexpr TextLines kShelledTooDeeply = {"It is possible that you may be",
                                         "shelled too deeply to use", "The Program right now."};

// The second value of a row is an index into kExplanations, so it must stay within 0 to 4. For
// example, 61 has class 2 and leads to the hard disk text. Rows are found by a scan from the top,
// so their order is free, but a second row with the same number would never be reached.
constexpr ErrorEntry kErrors[] = {
    {5,
     1,
     "Illegal Function Call",
     {"A Program Pointer is Out-of-Range", "A Function That Referances an I/O",
      "Device is Illegal For That Device"}},
    {7, 3, "Out of memory", kShelledTooDeeply},
    {14, 3, "Out of string space", kShelledTooDeeply},
    {17, 0, "Can Not Continue", {}},
    {24, 1, "Device Timeout", {"The Device Has Not received", "Data at The Proper Time"}},
    {25, 1, "Device Fault", {"A Device Has Returned A", "Hardware Error"}},
    {27, 1, "Out of Paper", {}},
    {51, 0, "Internal Error", {"An Internal Error Has Occurred"}},
    {52, 4, "Bad File Name or Number", {}},
    {53, 1, "File not Found", {"The File Being Requested Can", "not be Found"}},
    {54, 4, "Bad File Mode", {}},
    {55, 4, "File Already Open", {"There Was an Attempt to Open", "a File That Already Was."}},
    {57, 1, "Device I/O error", {"An Error Has Occurred on a", "Input/Output Device"}},
    {61,
     2,
     "Disk Full",
     {"  Your hard disk is full.", "You may wish to archive data or",
      "move your disk data elsewhere."}},
    {63, 4, "Bad Record Number", {}},
    {64, 4, "Bad Filename", {}},
    {68,
     1,
     "Device unavailable",
     {"The Device You are Attempting to", "Access is not on Line or Does not Exist"}},
    {69,
     1,
     "Communication Buffer Overflow",
     {"Durring Remote Operations The Receive", "Buffer Overflowed"}},
    {70,
     2,
     "Hard Drive Permission denied",
     {"The disk, path, or file Korvantis", "is trying to use is WRITE PROTECTED!"}},
    {71, 2, "Disk not ready", {"Check The Floppy Door", "Check if a Disk is in The Drive"}},
    {72,
     2,
     "Disk media error",
     {"Contact your Systems Operator", "and/or consult with your Disk Drive",
      "Operations Manual immediately!"}},
    {73, 1, "Feature Unavailable", {}},
    {75,
     4,
     "Path / file access error",
     {"The System Was Unable to Make The", "Correct Path-to-Filename Connection"}},
    {76, 4, "Path not found", {"Unable to Find The Path Specified"}},
    {80, 1, "Feature Removed", {}},
    {88, 1, "Data Base Needs Repair", {}},
};

// Its number is 0, not the one asked for, so a caller that shows the number must keep its own.
// Number 58, for instance, has no row and ends here, and class 0 then adds no explanation.
constexpr ErrorEntry kUnknownError = {0, 0, "", {"Unknown Error Has Occurred"}};

// The position is the class, so inserting or reordering entries changes what the rows of kErrors
// point to. Entry 0 must stay empty because it also answers for unknown classes.
constexpr TextLines kExplanations[] = {
    {},
    {"A device I/O error has occurred.", "If you are able to correct the situation,",
     "which could be due to a printer, modem,", "serial, or disk drive problem, please do",
     "so now to continue with this session"},
    {"Your hard disk is not ready or has ", "failed in some way. Check with your",
     "Systems Operator, your hard disk drive", "controller manual, and/or your hard disk",
     "drive operations manual."},
    {"A third party software program has", "somehow adversely affected the normal",
     "operation. This could be Network", "software, memory resident util-",
     "ities, or too many DOS shells. Check with", "your Systems Operator and your third",
     "party software manuals."},
    {"There is a File Connection Problem With", "The Hard Drive, The Program,",
     "The Paths on The Hard Drive. Exit to Dos.", "Re-Enter The Program and Check The Setup."},
};

}  // namespace

const ErrorEntry& lookupError(int number) {
  auto it = std::find_if(std::begin(kErrors), std::end(kErrors),
                         [number](const ErrorEntry& e) { return e.number == number; });
  // Both choices are lasting objects of the same type, so the result refers to the table itself
  // and not to a temporary copy.
  return it == std::end(kErrors) ? kUnknownError : *it;
}

const TextLines& classExplanation(int errorClass) {
  // The cast keeps the comparison between signed values. With five entries, 0 to 4 pass, while -1
  // and 5 get the empty entry.
  if (errorClass < 0 || errorClass >= static_cast<int>(std::size(kExplanations)))
    return kExplanations[0];
  return kExplanations[errorClass];
}

}  // namespace platform

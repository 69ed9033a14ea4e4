// Generation of a batch: the roles of a run (a plan with counts per role), fixed fields and
// notes, the characters rolled from the run's seed (on several threads for long runs) and
// written in a format, and saved in a data file when asked.
#pragma once
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "formats/character.h"
#include "roster/data_files.h"
#include "roster/editions.h"
#include "roster/error.h"
#include "roster/output.h"
#include "roster/pins.h"

namespace roster {

// Most characters one request rolls.
inline constexpr long long kMostCharacters = 1000000;

// The roles of a run: "solo=3", "netrunner=2" three Solos then two Netrunners; roles without
// counts take turns over `count` characters; none: drawn for each. Throws Error for a role the
// edition lacks, a count below 1, or counts mixed with a count of the run or with roles
// without one.
struct RolePlan {
  std::vector<const generation::RoleEntry*> roles;
  std::vector<long long> counts;  // empty: the roles take turns
  long long total = 0;
  const generation::RoleEntry* roleAt(long long index) const;
};
RolePlan planRoles(const Edition& e, const std::vector<std::string>& roles, long long count);

// Pins and notes put into a rolled character.
void finishGenerated(formats::Character& c, const std::vector<Pin>& pins,
                     const std::vector<std::string>& notes);

struct GenerateRequest {
  std::string edition = "2.0";
  std::vector<std::string> roles;  // as planRoles takes them
  long long count = 1;
  OutputRequest out;
  std::optional<std::string> save;  // set: append; "" : `data`, else the edition's data file
  std::string data;
  bool named = true;
  std::vector<std::string> pins;   // FIELD=VALUE
  std::vector<std::string> notes;  // a notes line each
  bool allowDuplicates = false;    // save characters the data file already holds
};

struct GenerateResult {
  long long count = 0;
  int firstSaved = 0;     // the record of the first saved character (0: none saved)
  std::string savedTo;    // the data file they went to
  bool confirmed = true;  // false: saved, but a flush after the write failed
};

// A request checked whole before anything is rolled: the edition, the count, the plan, the
// pins, the format and the data file to save in (its size, its lock, its room).
class Generation {
 public:
  // Notices of the data file go to `notice`.
  explicit Generation(const GenerateRequest& request, Notice notice = {});
  ~Generation();

  long long count() const { return plan_.total; }
  // Rolls the characters of `seed` and writes them to the output file or `standard`; saves
  // them when asked (all or none: a refused save writes no output file, and characters shown
  // on `standard` are saved first). Throws Error.
  GenerateResult run(std::uint64_t seed, std::ostream& standard, const ProgressStart& progress);

 private:
  GenerateRequest request_;
  const Edition& edition_;
  RolePlan plan_;
  std::vector<Pin> pins_;
  formats::Format format_;
  std::optional<ChosenFile> saveTo_;
  std::unique_ptr<class Store> store_;
};

// Refuses characters the data file already holds (unless they are allowed), naming their
// records: an export imported twice, a seed saved twice. `verb`: "save", "import".
void checkDuplicates(Store& store, const Edition& edition,
                     const std::vector<editions::WorkingRecord>& records, const std::string& verb);
// The same refusal for records already found.
[[noreturn]] void duplicatesFound(const std::string& path, const std::vector<int>& same,
                                  const std::string& verb);

}  // namespace roster

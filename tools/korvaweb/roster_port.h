// What the web page needs of the roster, as one narrow interface: the routes call nothing else,
// so that the HTTP layer, its checks and its tests do not depend on how the stored characters
// are reached. Every call is safe to make from several request threads at once.
#pragma once
#include <cstdint>
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvaweb {

// What a call did.
enum class Outcome {
  Done,
  Refused,       // a value or a request the checks do not take: nothing written
  Changed,       // the character was changed since it was read: nothing written
  Replaced,      // the record now holds another character, or none: nothing written
  Failed,        // the file could not be read or written
  NotConfirmed,  // a deletion whose expected name is not the stored one: nothing removed
  Unconfirmed,   // written, but the system could not confirm the write reached the disk
};

std::string_view outcomeName(Outcome o);  // "done", "refused", ...

// A stored character as the page read it: which record, the fingerprint of its bytes and the
// name it held.
struct Identity {
  int record = 0;
  std::uint64_t fingerprint = 0;
  std::string name;
};

// One row of the roster.
struct RosterRow {
  Identity identity;
  std::string role;
  std::string notes;  // the first notes line that holds text
};

enum class RosterSort { Record, Name, Role };

struct RosterQuery {
  std::string search;  // in name, role and notes; letter case and accents ignored
  std::string role;    // "" for every role
  RosterSort sort = RosterSort::Record;
  bool descending = false;
  int offset = 0;
  int limit = 100;
};

struct RosterPage {
  Outcome outcome = Outcome::Done;
  std::string message;
  int total = 0;    // rows matching the query
  int records = 0;  // records in the file
  std::vector<RosterRow> rows;
};

// A character's values by field key ("name", "stats.REF", "notes.3"), as texts in UTF-8 (a
// blank number is "").
using FieldValues = std::map<std::string, std::string, std::less<>>;

struct Sheet {
  Outcome outcome = Outcome::Done;
  std::string message;
  Identity identity;
  FieldValues values;
  std::string json;                   // the character as one entry of the JSON export
  std::optional<std::uint64_t> seed;  // a rolled character's or a reroll's seed
};

// Why a field's value was refused, in words for the place next to the field.
struct FieldRefusal {
  std::string key;
  std::string message;
};

struct SaveResult {
  Outcome outcome = Outcome::Done;
  std::string message;
  std::vector<FieldRefusal> refusals;  // Refused: each field not taken
  Sheet saved;                         // Done: the character as stored now
  Sheet current;                       // Changed: the stored version that differs
};

// How a character is to be saved.
enum class SaveMode {
  Keep,   // over the stored character with the identity given, when it is still that one
  AsNew,  // as a new character after the last record
};

struct GangPlan {
  std::vector<std::pair<std::string, int>> roles;  // role name and how many
  std::optional<std::uint64_t> seed;
  FieldValues pins;  // values every character of the gang gets
  std::string notes;
};

struct GangPreview {
  Outcome outcome = Outcome::Done;
  std::string message;
  std::uint64_t seed = 0;         // the gang's seed: the same plan and seed give it again
  std::vector<Sheet> characters;  // not stored: identity.record is 0
};

struct Download {
  Outcome outcome = Outcome::Done;
  std::string message;
  std::string contentType;
  std::string fileName;
  std::string bytes;
};

struct ImportResult {
  Outcome outcome = Outcome::Done;
  std::vector<std::string> messages;
  int imported = 0;
  int firstRecord = 0;
};

struct Result {
  Outcome outcome = Outcome::Done;
  std::string message;
};

// The document of an import, opened anew at its start on each call: the reader streams it, and
// reads it once more only to say where a text that does not parse goes wrong.
using DocumentSource = std::function<std::unique_ptr<std::istream>()>;

// The fields of the sheet as the page edits them.
struct FieldInfo {
  std::string key;
  bool number = false;
  int width = 0;        // characters
  std::string choices;  // "0 to 10", "M, F"; "" for a free text
  std::string fixed;    // the value an edition shows for a field its records lack
};

class RosterPort {
 public:
  virtual ~RosterPort() = default;

  virtual std::string fileName() const = 0;  // the data file's name, as the address line shows it
  virtual std::string edition() const = 0;   // "2.0"
  virtual std::vector<std::string> roles() const = 0;
  virtual std::vector<FieldInfo> fields() const = 0;
  // A number that changes whenever the data file may have changed; cheap to ask often.
  virtual std::uint64_t fingerprint() = 0;

  virtual RosterPage list(const RosterQuery& query) = 0;
  virtual Sheet read(int record) = 0;
  // The values with `key` set to `text`, when the field's check takes it; the refusal says why.
  virtual std::optional<FieldRefusal> setField(FieldValues& values, std::string_view key,
                                               std::string_view text) = 0;
  // Saves `values` (every field changed from the stored version goes through setField). Keep:
  // Changed when the same character was changed since `expected` was read (current holds it),
  // Replaced when the record now holds another character or none; nothing written in both.
  virtual SaveResult save(const Identity& expected, const FieldValues& values, SaveMode mode) = 0;
  // The characters of the plan, rolled from its seed (a fresh one when it has none), not stored.
  virtual GangPreview previewGang(const GangPlan& plan) = 0;
  // The characters of the plan and its seed rolled again, exactly as previewGang showed them,
  // and stored after the last record, all or none.
  virtual SaveResult saveGang(const GangPlan& plan) = 0;
  // The stored character with one section ("stats", "skills", "cyberware", "personality",
  // "weapon", "name") rolled again from the seed (a fresh one when none is given), not stored.
  virtual Sheet reroll(const Identity& identity, std::string_view section,
                       std::optional<std::uint64_t> seed) = 0;
  // The same reroll written over the stored character when it still is `identity`: Changed or
  // Replaced otherwise, and nothing written.
  virtual SaveResult saveReroll(const Identity& identity, std::string_view section,
                                std::uint64_t seed) = 0;
  // Removes the character when it still is `identity` and its stored name is expectedName.
  virtual Result remove(const Identity& identity, std::string_view expectedName) = 0;
  // format: "json", "csv", "markdown", "pdf"; layout (pdf): "sheet", "card".
  virtual Download exportSelection(const std::vector<Identity>& selection, std::string_view format,
                                   std::string_view layout) = 0;
  virtual ImportResult importJson(const DocumentSource& document) = 0;
};

}  // namespace korvaweb

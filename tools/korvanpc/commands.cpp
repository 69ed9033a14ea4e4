// generate, list, export, import, print, edit, reroll and delete: the roster's requests, and
// the tool's words for what they did.
#include "commands.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "formats/groups.h"
#include "progress.h"
#include "roster/batch.h"
#include "roster/changes.h"
#include "roster/import.h"
#include "roster/numbers.h"
#include "roster/reading.h"
#include "text/utf8.h"

namespace korvanpc {
namespace {

// The roster's notices, as the tool's other messages.
void notice(const std::string& words) {
  // Writes to the process's standard error, not to a command's err stream, because the callback
  // receives nothing but the words.
  std::cerr << "korvanpc: " << words << "\n";
}

// The progress line of a long command on standard error.
std::unique_ptr<roster::Progress> showProgress(std::string_view what, long long total,
                                               bool always) {
  return std::make_unique<Progress>(what, total, false, always);
}

OutputOptions onStandardOutput(OutputOptions o) {
  // Asks about the process's real standard output, whatever stream the command was given as out.
  // The options are a copy, so the caller's stay unchanged.
  o.streamIsTerminal = isatty(STDOUT_FILENO) == 1;
  return o;
}

// The run's seed: the one given, or one chosen and shown.
std::uint64_t runSeed(const std::optional<std::uint64_t>& given, std::ostream& err) {
  // Tests whether a seed was given, not its value, so a given 0 is used like any other seed.
  if (given) return *given;
  const std::uint64_t seed = roster::freshSeed();
  err << "seed " << seed << "\n";
  return seed;
}

// The data file and the records of a change command's positional arguments.
roster::ChangeSelection changeSelection(const ChangeOptions& o, FileOptions& file) {
  // The file options stand as given unless the first argument turns out to name a data file.
  file = o.file;
  roster::ChangeSelection s{o.args, o.role, o.name, o.search};
  // Only the first argument can be the data file: "gang.dat 3" selects record 3 of gang.dat, while
  // "3" alone leaves the file options as they are.
  if (!s.records.empty() && !roster::recordRange(s.records.front())) {
    const std::string& first = s.records.front();
    std::error_code ec;
    // A name ending in .dat, in upper or lower case, is taken as a data file even if it does not
    // exist; another name has to exist. The error code keeps a failed lookup from throwing, so it
    // counts as not existing.
    if (text::lowerCase(std::filesystem::path(first).extension().string()) != ".dat" &&
        !std::filesystem::exists(first, ec))
      throw roster::Error("\"" + first +
                          "\" is neither a record number nor a data file; to choose characters "
                          "by their name, give --name \"" +
                          first + "\"");
    // Copied before the erase, because first refers to the very element that is removed.
    file.dataFile = first;
    s.records.erase(s.records.begin());
  }
  return s;
}

// A write that was not done ends the command with its message.
[[noreturn]] void notDone(const roster::WriteResult& w) {
  throw roster::Error(w.message);
}

// The status of a command whose change stands: 0, or kNotConfirmed after the message that the
// disk did not confirm it (so that nobody does it again to make sure).
int standing(bool confirmed, const std::string& what, std::ostream& err) {
  if (confirmed) return 0;
  err << "korvanpc: " << what << roster::kNotConfirmedWords << "\n";
  return kNotConfirmed;
}

// The same for a change's result: done, not confirmed, or not done at all.
int standing(const roster::WriteResult& w, std::ostream& err) {
  // Handled before the test for Done, since this change stands and must not end in an exception.
  if (w.outcome == roster::Outcome::NotConfirmed) {
    err << "korvanpc: " << w.message << "\n";
    return kNotConfirmed;
  }
  // Callers can rely on a normal return meaning that the change stands, as notDone() throws.
  if (w.outcome != roster::Outcome::Done) notDone(w);
  return 0;
}

void finishDryRun(bool dryRun, std::ostream& err) {
  if (dryRun) err << "dry run: nothing written\n";
}

}  // namespace

int generateCommand(const GenerateOptions& o, std::ostream& out, std::ostream& err) {
  // Copies only the base part of the options; the seed and noNames stay behind and are passed on
  // separately below.
  roster::GenerateRequest request = o;
  request.named = !o.noNames;
  request.out = onStandardOutput(o.out);
  roster::Generation generation(request, notice);
  // The seed is settled, and shown if it was chosen here, before the run starts, so it is known
  // even when the run fails.
  const roster::GenerateResult r = generation.run(runSeed(o.seed, err), out, showProgress);
  // Record numbers start at 1, so 0 means that nothing was saved and there is no write to report.
  if (r.firstSaved == 0) return 0;
  const std::string saved = "saved " + std::to_string(r.count) +
                            (r.count == 1 ? " character as " : " characters as ") +
                            roster::recordsText(r.firstSaved, r.count) + " of " + r.savedTo;
  err << saved << "\n";
  return standing(r.confirmed, saved, err);
}

int listCommand(const FileOptions& f, const SelectOptions& s, std::ostream& out) {
  // Every format other than "json" gets the text lines below.
  if (s.listFormat == "json") {
    roster::listStoredJson(f, s, out, notice);
    return 0;
  }
  std::string line;
  for (const roster::Chosen& c : roster::listStored(f, s, notice)) {
    char number[16];
    // Record 7 becomes five blanks, the digit and two blanks. The buffer also holds the longest
    // int, 11 characters, with the two blanks and the closing zero.
    std::snprintf(number, sizeof number, "%6d  ", c.ref.record);
    line = number;
    line += c.role;
    // Pads the role to 12 characters, counted in code points so that letters of several bytes
    // still line up: a role of 4 gets 8 blanks. The minimum keeps a longer role from taking the
    // count below zero.
    line.append(12 - std::min<size_t>(12, formats::codePoints(c.role)), ' ');
    line += "  ";
    line += c.ref.name;
    line += '\n';
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
  }
  return 0;
}

int exportCommand(const FileOptions& f, const SelectOptions& s, const OutputOptions& o,
                  std::ostream& out) {
  roster::exportStored(f, s, onStandardOutput(o), out, showProgress, notice);
  return 0;
}

int importCommand(const FileOptions& f, const std::string& jsonFile, bool allowDuplicates,
                  std::ostream& err) {
  const roster::ImportResult r = roster::importJson({f, jsonFile, allowDuplicates}, notice);
  // An empty import is a success with status 0, but it is reported in its own words because there
  // is no record range to show.
  if (r.count == 0) {
    err << jsonFile << " holds no characters: nothing to import\n";
    return 0;
  }
  // Built once because it may be needed twice: as the report, and again in front of the warning
  // when the disk did not confirm the write.
  const std::string imported = "imported " + std::to_string(r.count) +
                               (r.count == 1 ? " character" : " characters") + " into " + r.path +
                               " as " + roster::recordsText(r.first, r.count);
  err << imported << "\n";
  return standing(r.confirmed, imported, err);
}

int printCommand(const FileOptions& f, const SelectOptions& s, std::ostream& err) {
  err << "printed " << roster::printStored(f, s, notice) << " characters\n";
  return 0;
}

int editCommand(const EditOptions& o, std::ostream& out, std::ostream& err) {
  FileOptions file;
  const roster::ChangeSelection select = changeSelection(o.change, file);
  const auto& records = select.records;
  // The size is tested first, so an empty list, as when choosing by --name alone, is refused
  // without reading records[0]. A range passes if both its ends are the same record.
  if (records.size() != 1 ||
      roster::recordRange(records[0])->first != roster::recordRange(records[0])->second)
    throw roster::Error("edit takes one record number");
  if (o.pins.empty() && o.notes.empty())
    throw roster::Error("edit needs --set FIELD=VALUE or --note");
  roster::Roster roster(file, notice);
  // The fields are parsed by the format of the edition in use, so the roster has to be opened
  // first.
  const std::vector<roster::Pin> pins = roster::parsePins(o.pins, roster.edition().format);
  std::vector<roster::StoredCharacter> held = roster.choose(select);
  roster::checkExpectedNames(held, o.change.expectNames, "nothing changed");
  const roster::Roster::Edited edited = roster.edit(held.front(), pins, o.notes, o.change.dryRun);
  // A dry run has no write to judge. Otherwise this throws when the write was not done, before the
  // line with the changes goes out.
  const int status = o.change.dryRun ? 0 : standing(edited.written, err);
  out << "record " << edited.change.ref.record << ": " << roster::changeWords(edited.change.changes)
      << "\n";
  finishDryRun(o.change.dryRun, err);
  return status;
}

int rerollCommand(const RerollOptions& o, std::ostream& out, std::ostream& err) {
  // Comes before the data file is opened, so a wrong section is reported first.
  roster::checkSection(o.section);
  FileOptions file;
  const roster::ChangeSelection select = changeSelection(o.change, file);
  roster::Roster roster(file, notice);
  std::vector<roster::StoredCharacter> held = roster.choose(select);
  roster::checkExpectedNames(held, o.change.expectNames, "nothing rerolled");
  roster.checkRerollable(held);
  // Settled after the checks above, so a command they refuse with an error shows no seed.
  const std::uint64_t seed = runSeed(o.seed, err);
  const roster::Roster::Rerolled r = roster.reroll(held, o.section, seed, o.change.dryRun);
  for (const roster::RecordChange& c : r.changes)
    out << "record " << c.ref.record << ": " << o.section << " rerolled (seed " << c.seed
        << "): " << c.words << "\n";
  // Called for a dry run as well, so it counts on reroll() reporting Done when nothing was to be
  // written.
  const int status = standing(r.written, err);
  finishDryRun(o.change.dryRun, err);
  return status;
}

int deleteCommand(const DeleteOptions& o, bool ask, std::istream& in, std::ostream& out,
                  std::ostream& err) {
  FileOptions file;
  const roster::ChangeSelection select = changeSelection(o.change, file);
  roster::Roster roster(file, notice);
  const std::vector<roster::StoredCharacter> held = roster.choose(select);
  roster::checkExpectedNames(held, o.change.expectNames);
  // Expected names, --yes and a dry run each make the question unnecessary.
  if (o.change.expectNames.empty() && !o.yes && !o.change.dryRun) {
    if (!ask)
      throw roster::Error(
          "delete without --expect-name asks first, and this is not a terminal; "
          "give --yes to delete without asking");
    // The list and the question go to the error stream, which leaves out with just the result
    // lines.
    for (const roster::StoredCharacter& h : held) err << "  " << roster::recordWords(h) << "\n";
    err << "Delete "
        << (held.size() == 1 ? "this character"
                             : "these " + std::to_string(held.size()) + " characters")
        << " from " << roster.path() << "? [y/N] " << std::flush;
    std::string answer;
    // At the end of the input the answer stays empty, which counts as no.
    std::getline(in, answer);
    if (answer != "y" && answer != "Y" && answer != "yes") {
      err << "nothing deleted\n";
      return 1;
    }
  }
  // -1 means that nothing was removed; 0 is a real count, when the last character is gone.
  int left = -1;
  int status = 0;
  // Throws if the deletion was not done, so the lines below say "deleted" only of a change that
  // stands.
  if (!o.change.dryRun) status = standing(roster.remove(held, left), err);
  // The characters were read before the deletion, so their words are still at hand.
  for (const roster::StoredCharacter& h : held)
    out << roster::recordWords(h) << (o.change.dryRun ? ": would be deleted\n" : ": deleted\n");
  if (left >= 0)
    err << left << (left == 1 ? " character" : " characters") << " left in " << roster.path()
        << "; the file as it was is its backup\n";
  finishDryRun(o.change.dryRun, err);
  return status;
}

}  // namespace korvanpc

// Fuzz target for the whole program on damaged files: the input holds, separated by "@@@@",
// "Korva.cfg", the data file, the help file, the printer form text and field list, and
// optionally a key script (one key a byte: the low codes name the editing and function keys).
// Without one, each edition starts with the files, retrieves and prints a stored character,
// opens help from the sheet and the menu, generates and saves a character, deletes one, and
// quits. The real error handler answers every fault. The run must end (or wait for a key the
// script does not have) with no file left open.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "platform/keys.h"
#include "shell/configuration.h"
#include "shell/wiring.h"
#include "support/fixed_clock.h"

namespace {

// Retrieve the last stored character, print it, look at page 2 and a help topic, leave the
// sheet; generate a character, save it; a help topic from the menu; delete the first stored
// character from the list; quit.
std::string script(const shell::ProgramEdition& edition) {
  const std::string retrieve(1, edition.engine.generation.retrieveLetter);
  return retrieve + "<End><Enter><F4>y<PgDn><F1><Enter>x<Esc><Esc>n" +
         "A<F2>y<Esc><F1><Down><Enter>x<Esc>" + retrieve + "<F3>y<Esc><Esc>";
}

// Keys of the input's own script, one byte each.
std::vector<std::string> inputKeys(const std::string& bytes) {
  static const std::vector<std::string> kKeys = keys::parse(
      "<Enter><Esc><Up><Down><PgUp><PgDn><Home><End><Left><Right><F1><F2><F3><F4><Tab><BS>"
      "<Ins><Del>yYnNxA9 ");
  std::vector<std::string> out;
  for (unsigned char c : bytes) {
    if (c < kKeys.size())
      out.push_back(kKeys[c]);
    else
      out.push_back(std::string(1, static_cast<char>(c)));
  }
  return out;
}

void fuzzEdition(const shell::ProgramEdition& edition, const std::vector<std::string>& parts) {
  fuzzing::MemoryFileSystem fs;
  fs.put(std::string(shell::kConfigFile), parts[0]);
  fs.put(std::string(edition.engine.storage.dataFile), parts[1]);
  fs.put(std::string(edition.help.fileName), parts[2]);
  fs.put(std::string(edition.engine.printFormName) + ".FRM", parts[3]);
  fs.put(std::string(edition.engine.printFormName) + ".VAR", parts[4]);
  testing_support::FixedClock clock;
  testing_support::HeadlessTerminal terminal;
  terminal.push(parts[5].empty() ? keys::parse(script(edition)) : inputKeys(parts[5]));
  try {
    shell::runProgram(edition, shell::programParts(), terminal, fs, clock,
                      {{'D', fuzzing::MemoryFileSystem::kDirectory}});
  } catch (const testing_support::ScriptExhausted&) {
  }
  fuzzing::check(fs.openCount() == 0, "a file stayed open");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Printouts go nowhere.
  setenv("KORVA_PRINTER", "/dev/null", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::forBothEditions(fuzzEdition, fuzzing::sections(data, size, "@@@@", 6));
  return 0;
}

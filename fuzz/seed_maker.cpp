// fuzz_seeds OUTDIR RUNDIR: writes the seed inputs that need the program's own writers: data
// files of both editions holding generated characters (saved through the data file's record
// writer), and print inputs of the shipped forms in RUNDIR with a generated character. A few
// damaged copies of each go beside them.
#include <fstream>
#include <iostream>
#include <string>

#include "fuzz_support.h"
#include "generation/generator.h"
#include "storage/data_file.h"

namespace {

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Generates a character of each role letter and saves it as the next record.
void saveCharacters(fuzzing::Harness& h, generation::Generator& gen, const std::string& roles) {
  for (char letter : roles) {
    dialogues::Dialogues& storage = h.wiring().storage();
    storage.blankWorkingRecord(h.app.workingRecord);
    generation::generateCharacter(
        gen, std::string(1, letter), [] {}, h.app.workingRecord, h.app.edition.engine.layout);
    h.app.workingRecord[2] = std::string("Seed ") + letter;
    storage.data().write(storage.position(), h.app.workingRecord);
  }
}

void makeSeeds(const shell::ProgramEdition& edition, const std::string& out, const std::string& run,
               const std::string& tag) {
  fuzzing::Harness h(edition);
  // A fixed seed, so that the seeds come out the same every time.
  generation::MixingSource source(20261221);
  generation::Generator gen(edition.engine.generation, source, h.clock);
  saveCharacters(h, gen, "ACM");
  const std::string data = *h.fs.get(std::string(edition.engine.storage.dataFile));
  const size_t length = static_cast<size_t>(edition.engine.layout.recordLength);

  const std::string storage = out + "/storage_fuzz/" + tag;
  writeFile(storage + "_three.dat", data);
  writeFile(storage + "_partial.dat", data.substr(0, length + length * 3 / 5));
  std::string damaged = data;
  for (size_t i = length; i < 2 * length; i += 7) damaged[i] = static_cast<char>(i % 32);
  writeFile(storage + "_control_bytes.dat", damaged);

  std::string texts;
  for (int k = 1; k <= 100; ++k) texts += h.app.workingRecord[static_cast<size_t>(k)] + "\n";
  const std::string form = run + "/" + std::string(edition.engine.printFormName);
  const std::string frm = readFile(form + ".FRM"), var = readFile(form + ".VAR");
  if (frm.empty() || var.empty()) throw std::runtime_error("no printer forms in " + run);
  const std::string print = out + "/print_form_fuzz/" + tag;
  writeFile(print + "_shipped", frm + "@@@@" + var + "@@@@" + texts);
  writeFile(print + "_short_list",
            frm + "@@@@" + var.substr(0, var.size() / 2 + 4) + "@@@@" + texts);
  writeFile(print + "_marks_at_end",
            frm.substr(0, frm.size() / 3) + "\xE7\xE8\xEF\xE7" + "@@@@" + var + "@@@@" + texts);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: fuzz_seeds OUTDIR RUNDIR\n";
    return 2;
  }
  makeSeeds(shell::kProgram20, argv[1], argv[2], "ed20");
  makeSeeds(shell::kProgram10, argv[1], argv[2], "ed10");
  return 0;
}

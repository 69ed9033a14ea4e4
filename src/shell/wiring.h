// Wires the subsystems into the shell: the error trap, the screens the sheet and the role step
// open, and the steps of a main-loop pass. `programMain` is what each program's main calls with
// its edition.
#pragma once
#include "dialogues/dialogues.h"
#include "generation/generator.h"
#include "help/help_state.h"
#include "sheet/sheet.h"
#include "shell/app_state.h"
#include "shell/program.h"
#include "shell/program_edition.h"
#include "storage/data_file.h"

namespace shell {

// The subsystems of one run, made once the configuration is read, and the adapters that turn
// the application state into their calls.
class Subsystems : public sheet::SheetActions {
 public:
  explicit Subsystems(AppState& app);
  Subsystems(const Subsystems&) = delete;
  Subsystems& operator=(const Subsystems&) = delete;

  dialogues::Dialogues& storage() { return dialogues_; }
  // The steps of a main-loop pass; they refer to this object.
  MainLoopSteps steps();

  void help() override;
  void save(editions::WorkingRecord& record) override;
  bool remove(editions::WorkingRecord& record) override;
  void print(editions::WorkingRecord& record) override;

 private:
  void printNpc(editions::WorkingRecord& record);

  AppState& app_;
  storage::DataFile data_;
  dialogues::Dialogues dialogues_;
  generation::Generator generator_;
  help::HelpState helpState_;
};

ProgramParts programParts();

// Runs the program on the real terminal, then hands over to the sibling program when the
// exit found one. Returns the exit status.
int programMain(const ProgramEdition& edition);

}  // namespace shell

// Every file call of save, retrieve, delete and print fails in turn, for both editions: the
// trap is asked with the error of the fault, the data file is the old one or the new one and
// its backup a complete earlier data file, nothing stays open, and a retry ends as the
// operation without a fault does, screen included.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/keys.h"
#include "platform/platform.h"
#include "shell/wiring.h"
#include "support/capture_printer.h"
#include "support/faulty_filesystem.h"
#include "support/fixed_clock.h"
#include "support/test_support.h"

namespace {

// Sweeps a single failing file call through each data file operation. A clean run counts how often
// each kind of call occurs and records the resulting data, backup and screen. The operation then
// runs again in a fresh Folder for each occurrence and for both trap answers, with just that
// occurrence failing, and the result is held against the clean one. Folder owns the whole program
// state, and each Operation queues its keys before it starts. bytesOf() turns a missing file into
// "(none)", so that it differs from an empty one.
std::string bytesOf(const std::string& path) {
  return std::filesystem::exists(path) ? testing_support::readFile(path) : "(none)";
}

// A program's subsystems over a folder with three stored characters and the shipped forms.
struct Folder {
  explicit Folder(const shell::ProgramEdition& ed) : edition(ed) {
    const auto& layout = ed.engine.layout;
    std::string bytes;
    for (const char* name : {"Ann", "Bob", "Cy"}) {
      std::string r(static_cast<size_t>(layout.recordLength), ' ');
      r[0] = 'Y';
      r.replace(static_cast<size_t>(layout.fields[2].offset), std::string(name).size(), name);
      r.replace(static_cast<size_t>(layout.fields[3].offset), 4, "Solo");
      bytes += r;
    }
    // The files are written with plain streams and not through fs, so preparing the folder adds
    // nothing to the call counts. The backup text "earlier" is no data file at all, which makes an
    // untouched backup easy to tell from a replaced one.
    std::ofstream(dir.file(std::string(ed.engine.storage.dataFile)), std::ios::binary) << bytes;
    std::ofstream(dir.file(std::string(ed.engine.storage.backupFile)), std::ios::binary)
        << "earlier";
    const std::string form(ed.engine.printFormName);
    for (const char* ext : {".FRM", ".VAR"})
      std::filesystem::copy_file(std::string(KORVA_BUILD_DIR) + "/run/" + form + ext,
                                 dir.file(form + ext));
    plat.trap.install(&trap);
    plat.printer = std::make_unique<testing_support::CapturePrinter>();
    app.printFormName = form;
    // Each sequence has the seven bytes that the configuration reader delivers: the first is ESC,
    // "@" and five zeros, the other nine are zeros.
    for (int n = 1; n <= 10; ++n) app.settings.printerCodes[n] = std::string(7, '\0');
    app.settings.printerCodes[1] = "\x1b@" + std::string(5, '\0');
    wiring = std::make_unique<shell::Subsystems>(app);
    // Counts the three stored records, which leaves the position on record 4 as a new character.
    // "save new" relies on this and appends without opening a record first.
    wiring->storage().blankWorkingRecord(app.workingRecord);
  }
  std::string data() const {
    return bytesOf(dir.file(std::string(edition.engine.storage.dataFile)));
  }
  std::string backup() const {
    return bytesOf(dir.file(std::string(edition.engine.storage.backupFile)));
  }
  void openRecord(int n) {
    dialogues::Dialogues& s = wiring->storage();
    s.position().recordNumber = n;
    s.data().read(s.position(), app.workingRecord);
  }

  // The order of the members matters: plat is built on fs and clock, con on terminal, app on con,
  // plat and edition. wiring comes last because it works on app and so has to be destroyed first.
  // edition is only a reference, so the edition passed in must outlive the folder.
  const shell::ProgramEdition& edition;
  testing_support::TempDir dir;
  testing_support::ChangeDir cd{dir.path()};
  testing_support::FaultyFileSystem fs;
  testing_support::FixedClock clock;
  platform::Platform plat{fs, clock};
  // Gives one answer at every error and keeps the error numbers.
  testing_support::ScriptedTrap trap;
  testing_support::HeadlessTerminal terminal;
  console::Console con{terminal};
  shell::AppState app{con, plat, edition};
  std::unique_ptr<shell::Subsystems> wiring;
};

// `notice`: the key that answers a notice after the answer "y" (a change the disk did not
// confirm), or none.
struct Operation {
  const char* name;
  void (*run)(Folder&, const std::string& notice);
};

const Operation kOperations[] = {
    {"save new",
     [](Folder& r, const std::string& notice) {
       r.app.workingRecord[2] = "Dee";
       r.app.workingRecord[3] = "Nomad";
       r.terminal.keys("y" + notice);
       r.wiring->save(r.app.workingRecord);
     }},
    {"save stored",
     [](Folder& r, const std::string& notice) {
       r.openRecord(2);
       r.app.workingRecord[2] = "Bob Renamed";
       r.terminal.keys("y" + notice);
       r.wiring->save(r.app.workingRecord);
     }},
    {"retrieve",
     [](Folder& r, const std::string&) {
       r.terminal.keys("<Down><Enter>");
       r.wiring->storage().retrieve(r.app.workingRecord);
     }},
    {"delete from the sheet",
     [](Folder& r, const std::string& notice) {
       r.openRecord(2);
       r.terminal.keys("y" + notice);
       r.wiring->remove(r.app.workingRecord);
     }},
    {"delete from the list",
     [](Folder& r, const std::string& notice) {
       r.terminal.keys("<Down><F3>y" + notice + "<Esc>");
       r.wiring->storage().retrieve(r.app.workingRecord);
     }},
    {"print from the sheet",
     [](Folder& r, const std::string&) {
       r.openRecord(1);
       r.terminal.keys("y");
       r.wiring->print(r.app.workingRecord);
     }},
    {"print from the list",
     [](Folder& r, const std::string&) {
       r.terminal.keys("<F4>y<Esc>");
       r.wiring->storage().retrieve(r.app.workingRecord);
     }},
};

// What the operation leaves without a fault.
struct Outcome {
  std::string data, backup;
  platform::Frame screen;
  std::map<std::string, int> calls;
};

Outcome cleanRun(const shell::ProgramEdition& ed, const Operation& op) {
  Folder r(ed);
  const auto before = r.fs.counts();
  op.run(r, "");
  Outcome o{r.data(), r.backup(), r.con.frame(), r.fs.counts()};
  for (const auto& [call, n] : before) o.calls[call] -= n;
  return o;
}

}  // namespace

TEST(FaultSweep, EveryFileCallOfEveryDataFileActionFailsInTurn) {
  int faults = 0, trapped = 0;
  for (const shell::ProgramEdition* ed : {&shell::kProgram20, &shell::kProgram10}) {
    for (const Operation& op : kOperations) {
      const Outcome clean = cleanRun(*ed, op);
      const std::string old = Folder(*ed).data();
      for (const auto& [call, count] : clean.calls) {
        for (int i = 0; i < count; ++i) {
          for (auto answer : {platform::Recovery::Abandon, platform::Recovery::Retry}) {
            const bool retry = answer == platform::Recovery::Retry;
            SCOPED_TRACE(std::string(ed->shell.menuTitle) + ", " + op.name + ": " + call + " " +
                         std::to_string(i + 1) + " of " + std::to_string(count) +
                         (retry ? ", retry" : ", Esc"));
            Folder r(*ed);
            r.trap.otherwise = answer;
            r.fs.fail(call, {EIO, i, 1, ""});
            bool abandoned = false, noticed = false;
            try {
              op.run(r, "");
            } catch (const platform::AbandonAction&) {
              abandoned = true;
              r.plat.files.closeAll();
            } catch (const testing_support::ScriptExhausted&) {
              noticed = true;
            }
            ++faults;
            if (noticed) {
              // A fault after the change stands: the operation ends as without it, with a
              // notice that the disk did not confirm it, and nothing goes to the trap.
              Folder again(*ed);
              again.fs.fail(call, {EIO, i, 1, ""});
              op.run(again, "x");
              EXPECT_EQ(again.trap.seen, std::vector<int>{});
              EXPECT_EQ(again.data(), clean.data);
              EXPECT_TRUE(again.backup() == "earlier" || again.backup() == old);
              EXPECT_EQ(again.plat.files.openCount(), 0u);
              continue;
            }
            EXPECT_EQ(r.plat.files.openCount(), 0u);
            if (r.trap.seen.empty()) {
              // A fault the operation does not depend on (a close, a failed look-up of a link).
              EXPECT_FALSE(abandoned);
              EXPECT_EQ(r.data(), clean.data);
              continue;
            }
            ++trapped;
            EXPECT_EQ(r.trap.seen, std::vector<int>{platform::err::DeviceIoError});
            const std::string data = r.data();
            EXPECT_TRUE(data == old || data == clean.data) << "a torn data file";
            const std::string backup = r.backup();
            EXPECT_TRUE(backup == "earlier" || backup == old) << "an incomplete backup";
            if (retry) {
              EXPECT_FALSE(abandoned);
              EXPECT_EQ(data, clean.data);
              EXPECT_EQ(r.backup(), clean.backup);
              EXPECT_EQ(r.con.frame().cells, clean.screen.cells);
            } else {
              EXPECT_TRUE(abandoned);
            }
          }
        }
      }
    }
  }
  std::printf("%d faults injected, %d of them reached the trap\n", faults, trapped);
  EXPECT_GT(trapped, faults / 2);
}

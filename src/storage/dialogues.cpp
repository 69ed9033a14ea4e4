// The storage dialogues and the retrieve list.
#include "storage/dialogues.h"

#include <algorithm>
#include <cctype>

#include "console/boxes.h"
#include "console/strings.h"
#include "sheet/list_picker.h"
#include "storage/data_file.h"
#include "storage/storage_edition.h"

namespace storage {
namespace {

// Runs the questions, notices and waiting boxes around saving, deleting, printing and retrieving a
// stored character. The sheet dialogues work on the working record: they ask, put up a waiting
// box, call the storage or print routine and take the box down. Retrieving instead builds a sorted
// list from the file, lets the picker choose an entry and turns its answer into a retrieval, a
// deletion or a printout. All boxes share app.messages, so one has to be removed before the next
// is filled.
constexpr int kBoxRow = 10;
constexpr int kBoxCol = 10;
constexpr int kProgressRow = 13;

void showBox(shell::AppState& app) {
  if (app.edition.fixedMessageBox)
    console::FixedMessageBox(app.con, app.colors, app.messages);
  else
    console::MessageBox(app.con, 1, app.messages, 1, app.colors, kBoxRow, kBoxCol);
}

// Must use the same edition branch as showBox, since each kind of box is taken down differently.
// The fixed box is wiped by restoring its screen block, and its lines are emptied here by hand.
void removeBox(shell::AppState& app) {
  if (app.edition.fixedMessageBox) {
    console::RestoreBlock(app.con, kBoxRow, kBoxCol, 15, 70);
    for (std::string& line : app.messages) line.clear();
  } else {
    console::MessageBox(app.con, 1, app.messages, 0, app.colors, kBoxRow, kBoxCol);
  }
}

// Lines 1 to 4 of the box; every other line empty (a box abandoned by an error may have left
// its lines behind).
void setLines(shell::AppState& app, const std::string& line1, const std::string& line2,
              const std::string& line3, const std::string& line4) {
  app.messages = {};
  app.messages[1] = line1;
  app.messages[2] = line2;
  app.messages[3] = line3;
  app.messages[4] = line4;
}

void showLines(shell::AppState& app, const std::string& line1, const std::string& line2,
               const std::string& line3, const std::string& line4) {
  setLines(app, line1, line2, line3, line4);
  showBox(app);
}

// Shows the box, waits for one keystroke and removes the box again; returns the key.
char readAnswer(shell::AppState& app) {
  showBox(app);
  // Emptied only once the box is up, so that keys typed ahead cannot answer a question the user
  // has not seen yet.
  app.con.emptyKeyboardBuffer();
  const char key = app.con.ReadKey();
  removeBox(app);
  return key;
}

// Asks question / subject / "Yes or No (Y/N)" in lines 2 to 4; only "Y" or "y" means yes.
bool askYesNo(shell::AppState& app, const std::string& question, const std::string& subject) {
  setLines(app, "", question, subject, "Yes or No (Y/N)");
  // The cast is needed because toupper is undefined for negative char values, which keys above 127
  // can give. Any key other than Y, Enter included, counts as No.
  return std::toupper(static_cast<unsigned char>(readAnswer(app))) == 'Y';
}

// A notice in lines 1 to 3 that stays until a key is pressed.
void notice(shell::AppState& app, const std::string& line1, const std::string& line2) {
  setLines(app, line1, line2, "Press Any Key To Continue", "");
  readAnswer(app);
}

// The hook is optional; without it the working record stays as it is.
void copyEditedValues(shell::AppState& app) {
  if (app.copyEditedValues) app.copyEditedValues(app);
}

void printWorkingRecord(shell::AppState& app) {
  if (app.dialogues.printNpc) app.dialogues.printNpc(app);
}

// "Loading 3 of 17  ": each number with its sign position and a blank after it.
void showProgress(shell::AppState& app, const char* what, int done, int total) {
  app.con.SetColors(app.colors.popupText, app.colors.popupBack);
  app.con.Locate(kProgressRow, storageEdition(app.edition).progressColumn);
  app.con.Print(std::string(what) + " " + std::to_string(done) + " of " + std::to_string(total) +
                "  ");
}

// Steps 1 to 7 of a pass: the sorted list of the stored characters into storedNames, with
// their record numbers beside them. False when there is nothing stored (after the notice).
bool buildList(shell::AppState& app, std::vector<int>& numbers) {
  // Stays "N" unless the user picks a character to retrieve, so leaving with Esc or finding an
  // empty file reports nothing retrieved.
  app.retrievedFlag = "N";
  const int count = std::max(app.recordCount, 0);
  // Both lists get the same size because the picker's index is used in both. With 17 records they
  // have 20 elements, and those no entry fills stay "" and 0.
  app.storedNames.assign(count + 3, "");
  numbers.assign(count + 3, 0);
  removeBox(app);
  if (app.recordCount <= 0) {
    notice(app, "There Are No Stored NPC's", "To Be Retrived");
    return false;
  }
  showLines(app, "", std::string(storageEdition(app.edition).processingLine), "", "Please Wait");
  std::vector<StoredEntry> entries = loadStoredEntries(app, [&](int i) {
    showProgress(app, "Loading", i, count);
    app.con.progress();
  });
  app.con.flush();
  // Stable, so characters with equal keys keep the order in which they were loaded.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const StoredEntry& a, const StoredEntry& b) { return a.key < b.key; });
  showProgress(app, "Sorting", count + 1, count);
  app.con.flush();
  for (size_t s = 0; s < entries.size(); ++s) {
    app.storedNames[s] = entries[s].key;
    numbers[s] = entries[s].recordNumber;
  }
  removeBox(app);
  return true;
}

}  // namespace

// Text 3, one blank, then text 2, both trimmed; when both are empty the result is a single blank.
std::string nameLine(const shell::AppState& app) {
  return console::trimBlanks(app.workingRecord[3]) + " " +
         console::trimBlanks(app.workingRecord[2]);
}

void saveDialogue(shell::AppState& app) {
  // Comes before the question because nameLine reads the working record. The edits therefore stay
  // in the working record even when the answer is No.
  copyEditedValues(app);
  if (!askYesNo(app, "Save Korva NPC Character ?", nameLine(app))) return;
  showLines(app, "", "Saving Korva NPC Character", nameLine(app), "Please Wait");
  // Set before writeRecord, so that the mark is in the working record during the write; it is
  // emptied again after a successful one.
  app.workingRecord[1] = "Y";
  if (!writeRecord(app)) {
    removeBox(app);
    notice(app, "The NPC Data File Is Full", "Korva NPC Character Not Saved");
    return;
  }
  app.workingRecord[1].clear();
  removeBox(app);
}

// Returns false when the user declines, and true once deleteRecord has been called. Whether sheet
// edits are copied first depends on the edition; where they are not, the question names the
// character as the working record last held it.
bool deleteFromSheet(shell::AppState& app) {
  if (storageEdition(app.edition).copyBeforeDeleteAndPrint) copyEditedValues(app);
  if (!askYesNo(app, "Delete Korva NPC Character ?", nameLine(app))) return false;
  showLines(app, "", "Deleteing Korva NPC Character", nameLine(app), "Please Wait");
  deleteRecord(app);
  removeBox(app);
  return true;
}

void printFromSheet(shell::AppState& app) {
  if (storageEdition(app.edition).copyBeforeDeleteAndPrint) copyEditedValues(app);
  if (!askYesNo(app, "Print Korva NPC Character ?", nameLine(app))) return;
  showLines(app, "", "Printing Korva NPC Character", nameLine(app), "Please Wait");
  // Without a print hook this does nothing, and the waiting box just appears and goes away.
  printWorkingRecord(app);
  removeBox(app);
}

void retrieveDialogue(shell::AppState& app) {
  std::vector<int> numbers;
  while (buildList(app, numbers)) {
    // The same list is offered again after a printout or a declined question. Only a deletion
    // leaves this loop to rebuild it, because compacting the file can change the record numbers
    // held in numbers.
    for (bool rebuild = false; !rebuild;) {
      // A reference into the app state, so the previous result goes back to the picker as its
      // starting selection, also the next time the dialogue is opened.
      int& result = app.retrievePickerResult;
      result = sheet::pickFromList(app.con, app.storedNames, result, 5, 5, 13,
                                   console::accentAttribute(app.colors),
                                   console::highlightAttribute(app.colors));
      // Has to be tested before the range checks below, which would otherwise take Esc for a list
      // entry or a command.
      if (result == sheet::kPickEsc) return;
      if (result >= 0 && result < sheet::kPickPrintBase) {
        app.recordNumber = numbers[result];
        readRecord(app);
        app.retrievedFlag = "Y";
        return;
      }
      const bool remove = result < 0;
      // Undoes the picker's coding of command and entry in one number: kPickDeleteBase - 2 means
      // delete entry 2, and kPickPrintBase + 2 means print entry 2.
      const int k = remove ? sheet::kPickDeleteBase - result : result - sheet::kPickPrintBase;
      const std::string subject = console::trimBlanks(app.storedNames[k]);
      if (remove) {
        if (!askYesNo(app, "Delete Korva NPC Character ?", subject)) continue;
        showLines(app, "", "Deleteing Korva NPC Character", subject, "Please Wait");
        app.recordNumber = numbers[k];
        deleteRecord(app);
        removeBox(app);
        rebuild = true;
      } else {
        if (!askYesNo(app, "Print Korva NPC Character ?", subject)) continue;
        showLines(app, "", "Printing Korva NPC Character", subject, "Please Wait");
        // Printing goes through the working record, so the printed character replaces whatever was
        // there, while retrievedFlag remains "N".
        app.recordNumber = numbers[k];
        readRecord(app);
        printWorkingRecord(app);
        removeBox(app);
      }
    }
  }
}

}  // namespace storage

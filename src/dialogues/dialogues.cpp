// The storage dialogues and the retrieve list.
#include "dialogues/dialogues.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "console/boxes.h"
#include "editions/field_table.h"
#include "sheet/list_picker.h"
#include "storage/data_file.h"
#include "text/strings.h"

namespace dialogues {
namespace {

constexpr int kProgressRow = 13;
const std::string kListChanged = "The Stored NPC List Has Changed";
// A change that stands although a flush after it failed: said once, so that nobody saves or
// deletes again to make sure.
const std::string kNotConfirmed = "But The Disk Did Not Confirm It";

}  // namespace

Dialogues::Dialogues(console::Console& con, const console::ColorSet& colors,
                     const console::PopupStyle& popup, console::MessageLines& messages,
                     const storage::StorageEdition& edition, storage::DataFile& data,
                     PrintNpc printNpc)
    : con_(con),
      colors_(colors),
      popup_(popup),
      messages_(messages),
      edition_(edition),
      data_(data),
      printNpc_(std::move(printNpc)) {}

void Dialogues::showBox() {
  popup_.open(con_, colors_, messages_);
}

void Dialogues::removeBox() {
  popup_.close(con_, colors_, messages_);
}

// Lines 1 to 4 of the box; every other line empty (a box abandoned by an error may have left
// its lines behind).
void Dialogues::setLines(const std::string& line1, const std::string& line2,
                         const std::string& line3, const std::string& line4) {
  messages_ = {};
  messages_[1] = line1;
  messages_[2] = line2;
  messages_[3] = line3;
  messages_[4] = line4;
}

void Dialogues::showLines(const std::string& line1, const std::string& line2,
                          const std::string& line3, const std::string& line4) {
  setLines(line1, line2, line3, line4);
  showBox();
}

// The notice of work under way, sent to the terminal at once: the work may take a while.
void Dialogues::showBusy(const std::string& action, const std::string& subject) {
  showLines("", action, subject, "Please Wait");
  con_.flush();
}

// Shows the box, waits for one keystroke and removes the box again; returns the key.
char Dialogues::readAnswer() {
  showBox();
  con_.emptyKeyboardBuffer();
  const char key = con_.ReadKey();
  removeBox();
  return key;
}

// Asks question / subject / "Yes or No (Y/N)" in lines 2 to 4; only "Y" or "y" means yes.
bool Dialogues::askYesNo(const std::string& question, const std::string& subject) {
  setLines("", question, subject, "Yes or No (Y/N)");
  return std::toupper(static_cast<unsigned char>(readAnswer())) == 'Y';
}

// A notice in lines 1 to 3 that stays until a key is pressed.
void Dialogues::notice(const std::string& line1, const std::string& line2) {
  setLines(line1, line2, "Press Any Key To Continue", "");
  readAnswer();
}

// "Loading 3 of 17  ": each number with its sign position and a blank after it.
void Dialogues::showProgress(const char* what, int done, int total) {
  con_.SetColors(colors_.popupText, colors_.popupBack);
  con_.Locate(kProgressRow, edition_.progressColumn);
  con_.Print(std::string(what) + " " + std::to_string(done) + " of " + std::to_string(total) +
             "  ");
}

// Steps 1 to 7 of a pass: the sorted list of the stored characters into storedNames, and its
// order (the index of each record in the file) beside it. False when there is nothing stored
// (after the notice). A file holding more records than the program writes shows the first
// kHighestRecord of them. The file is read only when it may have changed since the list was
// last read; right after a deletion from the list, the list the compaction left is current.
bool Dialogues::buildList(int removed) {
  storage::Position& pos = position_;
  const int count = std::clamp(pos.recordCount, 0, storage::kHighestRecord);
  removeBox();
  if (pos.recordCount <= 0) {
    pos.storedNames.assign(3, "");
    notice("There Are No Stored NPC's", "To Be Retrived");
    return false;
  }
  if (pos.recordCount > storage::kHighestRecord)
    notice("The NPC Data File Holds More NPC's", "Than The 9998 Listed");
  showLines("", std::string(edition_.processingLine), "", "Please Wait");
  if (removed < 0 || list_.count != count) {
    removed = -1;
    // The count is drawn for the first record and every 32nd: a frame goes out every few
    // hundredths at most, long enough to load hundreds of records, and drawing the line for
    // each one would take longer than loading it.
    data_.loadList(list_, count, [&](int i) {
      if (i != 1 && i % 32 != 0) return;
      showProgress("Loading", i, count);
      con_.progress();
    });
  }
  showProgress("Loading", count, count);
  con_.flush();
  const std::vector<int>& order = order_.of(list_, removed);
  showProgress("Sorting", count + 1, count);
  con_.flush();
  // The names keep their strings from one opening to the next.
  pos.storedNames.resize(static_cast<size_t>(count) + 3);
  for (int s = 0; s < count; ++s) pos.storedNames[s].assign(list_.key(order[s]));
  for (size_t s = static_cast<size_t>(count); s < pos.storedNames.size(); ++s)
    pos.storedNames[s].clear();
  removeBox();
  return true;
}

// Another copy of the program changed the file since the list was built or the record read.
void Dialogues::listChanged() {
  list_.stamp = {};
  notice(kListChanged, "Please Choose Again");
}

std::string nameLine(const editions::WorkingRecord& record) {
  return text::trimBlanks(record[editions::kRoleField]) + " " +
         text::trimBlanks(record[editions::kNameField]);
}

void Dialogues::blankWorkingRecord(editions::WorkingRecord& record) {
  data_.blankWorkingRecord(position_, record);
}

void Dialogues::save(editions::WorkingRecord& record) {
  if (!askYesNo("Save Korva NPC Character ?", nameLine(record))) return;
  showBusy("Saving Korva NPC Character", nameLine(record));
  record[editions::kStoredFlagField] = "Y";
  const storage::Outcome outcome = data_.write(position_, record);
  removeBox();
  if (outcome == storage::Outcome::Full) {
    notice("The NPC Data File Is Full", "Korva NPC Character Not Saved");
    return;
  }
  if (outcome == storage::Outcome::Changed) {
    notice(kListChanged, "Korva NPC Character Not Saved");
    return;
  }
  record[editions::kStoredFlagField].clear();
  if (outcome == storage::Outcome::Unconfirmed) notice("Korva NPC Character Saved", kNotConfirmed);
}

bool Dialogues::deleteFromSheet(const editions::WorkingRecord& record) {
  if (!askYesNo("Delete Korva NPC Character ?", nameLine(record))) return false;
  showBusy("Deleteing Korva NPC Character", nameLine(record));
  const storage::Outcome outcome = data_.remove(position_);
  removeBox();
  if (outcome == storage::Outcome::Changed) {
    notice(kListChanged, "Korva NPC Character Not Deleted");
    return false;
  }
  if (outcome == storage::Outcome::Unconfirmed)
    notice("Korva NPC Character Deleted", kNotConfirmed);
  return true;
}

void Dialogues::printFromSheet(editions::WorkingRecord& record) {
  if (!askYesNo("Print Korva NPC Character ?", nameLine(record))) return;
  showBusy("Printing Korva NPC Character", nameLine(record));
  if (printNpc_) printNpc_(record);
  removeBox();
}

bool Dialogues::retrieve(editions::WorkingRecord& record) {
  storage::Position& pos = position_;
  int removed = -1;
  while (buildList(std::exchange(removed, -1))) {
    // The index in the file of entry s of the list.
    auto entry = [&](int s) { return order_.order()[static_cast<size_t>(s)]; };
    for (bool rebuild = false; !rebuild;) {
      int& result = pos.pickerResult;
      result = sheet::pickFromList(con_, pos.storedNames, result, 5, 5, 13,
                                   console::accentAttribute(colors_),
                                   console::highlightAttribute(colors_));
      if (result == sheet::kPickEsc) return false;
      if (result >= 0 && result < sheet::kPickPrintBase) {
        const int index = entry(result);
        pos.recordNumber = index + 1;
        if (data_.readIf(pos, record, list_.hashes[static_cast<size_t>(index)])) return true;
        listChanged();
        rebuild = true;
        continue;
      }
      const bool remove = result < 0;
      const int k = remove ? sheet::kPickDeleteBase - result : result - sheet::kPickPrintBase;
      const int index = entry(k);
      const std::uint64_t hash = list_.hashes[static_cast<size_t>(index)];
      const std::string subject = text::trimBlanks(pos.storedNames[k]);
      if (remove) {
        if (!askYesNo("Delete Korva NPC Character ?", subject)) continue;
        showBusy("Deleteing Korva NPC Character", subject);
        pos.recordNumber = index + 1;
        const storage::Outcome outcome = data_.remove(pos, hash, list_);
        removeBox();
        if (outcome == storage::Outcome::Changed) listChanged();
        if (outcome == storage::Outcome::Unconfirmed)
          notice("Korva NPC Character Deleted", kNotConfirmed);
        if (storage::tookEffect(outcome)) removed = index;
        rebuild = true;
      } else {
        if (!askYesNo("Print Korva NPC Character ?", subject)) continue;
        showBusy("Printing Korva NPC Character", subject);
        pos.recordNumber = index + 1;
        if (!data_.readIf(pos, record, hash)) {
          removeBox();
          listChanged();
          rebuild = true;
          continue;
        }
        if (printNpc_) printNpc_(record);
        removeBox();
      }
    }
  }
  return false;
}

}  // namespace dialogues

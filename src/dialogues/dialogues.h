// The save, delete and print dialogues of the sheet and the retrieve dialogue of the main menu:
// Yes/No questions and notices in the message box at row 10, column 10 (rows and columns from
// 1), around the record operations of the data file.
#pragma once
#include <functional>
#include <string>

#include "console/popup_style.h"
#include "editions/record_layout.h"
#include "storage/data_file.h"

namespace dialogues {

// roleName and name of a working record, trimmed, joined by one blank.
std::string nameLine(const editions::WorkingRecord& record);

class Dialogues {
 public:
  using PrintNpc = std::function<void(editions::WorkingRecord&)>;

  // The message lines are the program's, shared with the other pop-ups drawn from them.
  Dialogues(console::Console& con, const console::ColorSet& colors,
            const console::PopupStyle& popup, console::MessageLines& messages,
            const storage::StorageEdition& edition, storage::DataFile& data, PrintNpc printNpc);

  storage::Position& position() { return position_; }
  storage::DataFile& data() { return data_; }

  // Counts the file and empties the working record for a new character.
  void blankWorkingRecord(editions::WorkingRecord& record);
  // Asks whether to save the working record and writes it to record recordNumber. After a
  // write storedFlag (text 1) is empty, so the sheet knows the character is stored and clears
  // its save request and modified flag; a refused question or a full data file leave it as it
  // was.
  void save(editions::WorkingRecord& record);
  // Asks whether to delete record recordNumber; true when it was deleted.
  bool deleteFromSheet(const editions::WorkingRecord& record);
  // Asks whether to print the working record, then prints it.
  void printFromSheet(editions::WorkingRecord& record);
  // Lists the stored characters sorted by role and name, and loads the one picked into the
  // working record (true); deletes or prints from the list on F3 and F4.
  bool retrieve(editions::WorkingRecord& record);

 private:
  void showBox();
  void removeBox();
  void setLines(const std::string& line1, const std::string& line2, const std::string& line3,
                const std::string& line4);
  void showLines(const std::string& line1, const std::string& line2, const std::string& line3,
                 const std::string& line4);
  void showBusy(const std::string& action, const std::string& subject);
  char readAnswer();
  bool askYesNo(const std::string& question, const std::string& subject);
  void notice(const std::string& line1, const std::string& line2);
  void showProgress(const char* what, int done, int total);
  // removed: the index of the entry a deletion from the list just took (-1 for none).
  bool buildList(int removed);
  void listChanged();

  console::Console& con_;
  const console::ColorSet& colors_;
  const console::PopupStyle& popup_;
  console::MessageLines& messages_;
  const storage::StorageEdition& edition_;
  storage::DataFile& data_;
  PrintNpc printNpc_;
  storage::Position position_;
  // The list as last shown, kept from one opening to the next: the records' keys and
  // fingerprints in file order, and its order on screen (storedNames).
  storage::StoredList list_;
  storage::ListOrder order_;
};

}  // namespace dialogues

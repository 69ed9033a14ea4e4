// The save, delete and print dialogues of the sheet and the retrieve dialogue of the main menu:
// Yes/No questions and notices in the message box at row 10, column 10 (rows and columns from
// 1), around the record operations of the data file.
#pragma once
#include <string>

#include "shell/app_state.h"

namespace storage {

// roleName and name of the working record, trimmed, joined by one blank.
std::string nameLine(const shell::AppState& app);

// Asks whether to save the working record and writes it to record recordNumber. After a write
// storedFlag (text 1) is empty, so the sheet knows the character is stored and clears its save
// request and modified flag; a refused question or a full data file leave it as it was.
void saveDialogue(shell::AppState& app);
// Asks whether to delete record recordNumber; true when it was deleted.
bool deleteFromSheet(shell::AppState& app);
// Asks whether to print the working record, then prints it through dialogues.printNpc.
void printFromSheet(shell::AppState& app);
// Lists the stored characters sorted by role and name, and loads the one picked into the
// working record (retrievedFlag "Y"); deletes or prints from the list on F3 and F4.
void retrieveDialogue(shell::AppState& app);

}  // namespace storage

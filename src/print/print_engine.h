// The print engine: prints the working record through the printer form named by
// printFormName (form text ".FRM" and field list ".VAR") on the printer "LPT1". It draws
// nothing: what it did comes back as a value, and its caller may stop it between lines.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "editions/record_layout.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "print/print_edition.h"

namespace print {

// Mark codes of the form text.
namespace mark {
constexpr unsigned char EndOfLine = 1;
constexpr unsigned char Field = 231;
constexpr unsigned char FirstCode = 232;  // printer code 1; 237 is printer code 6
constexpr unsigned char LastCode = 237;
constexpr unsigned char NoFeed = 238;
constexpr unsigned char PageBreak = 239;
constexpr unsigned char FirstDrawing = 169;
constexpr unsigned char LastDrawing = 218;
}  // namespace mark

constexpr int kFieldListRecordLength = 9;

// One record of the field list file.
struct FieldListRecord {
  int fieldNumber = 0;
  int cutStart = 0;
  int cutLength = 0;
  std::string format = "  ";
};
FieldListRecord parseFieldListRecord(std::string_view nineBytes);

// The printer-safe replacement of a line-drawing character (codes 169..218).
char translateDrawing(unsigned char code);

// Applies a format code to a value: "  " unchanged, "N1".."N3" digit grouping, anything else
// blank suppression.
std::string formatValue(std::string value, std::string_view format);

// The printer values of the configuration.
struct PrinterSettings {
  std::array<std::string, 11> printerCodes;  // 1..10, seven characters each once configured
  std::string printerGraphics;               // "Y": the printer draws the line characters itself
  std::string printerDoubleStrike;           // "Y": every line is printed twice
};

// Whether any of the sequences 1..10 holds a code: without one no printer type is selected
// and nothing is printed.
bool printerSelected(const PrinterSettings& settings);

// Asked after each form line is sent whether to go on; a screen program stops on a key.
class PrintProgress {
 public:
  virtual ~PrintProgress() = default;
  virtual bool carryOn() = 0;
};

// What the engine works with besides the printout's own data. Without `progress` every line is
// printed.
struct PrintContext {
  platform::Files& files;
  platform::PrinterDevice& printer;
  const PrintEdition& edition;
  PrintProgress* progress = nullptr;
};

enum class PrintOutcome {
  Printed,
  Stopped,    // progress said stop after a line
  NoPrinter,  // no printer type selected: nothing sent, the record untouched
};

// Printer and file faults go to the files' error trap; so does a field list whose fingerprint
// is of another form text (print/form_pair.h), which is never printed with.
PrintOutcome PrintNpc(PrintContext& context, editions::WorkingRecord& record,
                      const PrinterSettings& settings, const std::string& printFormName);

}  // namespace print

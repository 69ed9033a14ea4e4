// The printer device "LPT1": the destinations it can stand for on this machine (a file, a
// printer device, a print queue command) and the open printer as a registered resource.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"
#include "platform/files.h"

namespace platform {

// One open connection to the printer. Results are 0 or an error number (24 timeout, 25 fault,
// 27 out of paper, 68 unavailable, or a disk error for a file destination).
class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  // Sends every byte; after a failure part of them may have gone out.
  virtual int write(std::string_view bytes) = 0;
  // Ends the connection: 0, or the fault the destination reported at the end (a print queue
  // command that failed).
  virtual int close() = 0;
};

// Makes connections to the printer.
class PrinterDevice {
 public:
  virtual ~PrinterDevice() = default;
  // 0 with port set, or an error number.
  virtual int open(std::unique_ptr<PrinterPort>& port) = 0;
};

// Where "LPT1" goes. A path names a file (appended per printout) or, when it is a character
// device or a FIFO (or lies under /dev/), a printer device; a command is run directly, without
// a shell, and receives the printout on its standard input. A text destination receives the
// printout as UTF-8 text instead of code page 437 bytes.
struct PrinterDestination {
  enum class Kind { Path, Command };
  Kind kind = Kind::Path;
  std::string path = "LPT1.prn";
  std::vector<std::string> command;
  bool text = false;
  // A device or command that accepts no data for this long counts as timed out.
  double timeoutSeconds = 5;
};

// The setting's text: "" for the default file, "|lp -o raw" for a command, otherwise a path;
// "text:" in front of a path or command asks for a text destination. Returns false (and leaves
// `out` alone) when a command is empty or its quotes do not close, or nothing follows "text:".
bool parsePrinterSetting(std::string_view setting, PrinterDestination& out);
// Splits a command line into words: blanks separate, '...' and "..." quote, \ escapes.
bool splitCommand(std::string_view line, std::vector<std::string>& words);

std::unique_ptr<PrinterDevice> makePrinterDevice(PrinterDestination destination);
// The destination named by KORVA_PRINTER; a setting that cannot be read leaves the printer
// unavailable.
std::unique_ptr<PrinterDevice> printerFromEnvironment();

// Collects the print queue commands that were still running when their printout ended and have
// finished since; never waits.
void collectPrintCommands();

// "LPT1" opened for output: opening and every send run under the trap, so a retry repeats the
// whole open or the whole send. Registered with the files while open; closed by the destructor.
class Printer : public OpenResource {
 public:
  Printer(Files& files, PrinterDevice& device);
  ~Printer() override;
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  void send(std::string_view bytes);
  // Closes the printer at the end of a printout and hands a fault the destination reports at the
  // end (a print queue command that failed) to the trap; retrying it carries on.
  void finish();
  void close();
  void closeNow() override { close(); }

 private:
  Files& files_;
  std::unique_ptr<PrinterPort> port_;
};

}  // namespace platform

// Everything the program reaches of the operating system, bundled for the run: the error trap,
// the file service, the clock and the printer. The console (terminal) is separate.
#pragma once
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/filesystem.h"
#include "platform/printer.h"

namespace platform {

struct Platform {
  Platform(FileSystem& fileSystem, Clock& c, DriveMap drives = {})
      : files(fileSystem, trap, std::move(drives)), clock(c) {}
  Trap trap;
  Files files;
  Clock& clock;
  // "LPT1"; tests put a device of their own here.
  std::unique_ptr<PrinterDevice> printer = printerFromEnvironment();
};

}  // namespace platform

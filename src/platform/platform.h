// Everything the program reaches of the operating system, bundled for the run: the error trap,
// the file service and the clock. The console (terminal) is separate.
#pragma once
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/filesystem.h"

namespace platform {

struct Platform {
  Platform(FileSystem& fileSystem, Clock& c, DriveMap drives = {})
      : files(fileSystem, trap, std::move(drives)), clock(c) {}
  Trap trap;
  Files files;
  Clock& clock;
};

}  // namespace platform

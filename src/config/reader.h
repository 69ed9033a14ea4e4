// Reading "Korva.cfg" through the platform's files, once at start-up, and creating it with the
// default colours when it is absent or damaged (config::damaged). The file is written whole in
// one step (platform::Files::replace), so a kill leaves the old file or the new one. Faults go to
// the files' error trap.
#pragma once
#include <array>
#include <string>

#include "config/record.h"
#include "platform/files.h"

namespace config {

struct Configuration {
  bool existed = false;   // false: the file was created just now with the fresh record
  bool replaced = false;  // a damaged file was found and the fresh record put in its place
  Values values;          // the defaults when it was created
  // Fields 1..13 of record 1 as read, or of the fresh record when it was created.
  std::array<std::string, 14> fields;
};

Configuration readConfiguration(platform::Files& files);

}  // namespace config

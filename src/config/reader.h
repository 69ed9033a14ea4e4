// Reading "Korva.cfg" through the platform's files, once at start-up, and creating it with the
// default colours when it is absent. Faults go to the files' error trap.
#pragma once
#include <array>
#include <string>

#include "config/record.h"
#include "platform/files.h"

namespace config {

struct Configuration {
  bool existed = false;  // false: the file was created just now with the fresh record
  Values values;         // the defaults when it was created
  // Fields 1..13 of record 1 as read; a created file gives the fresh record's colours.
  std::array<std::string, 14> fields;
};

Configuration readConfiguration(platform::Files& files);

}  // namespace config

// The configuration reader.
#include "config/reader.h"

namespace config {

Configuration readConfiguration(platform::Files& files) {
  const std::string name(kFileName);
  Configuration c;
  // Asked before the file is opened or written, so the answer tells how things stood at start-up.
  c.existed = files.PRESENT(name);
  platform::RandomFile file(files, name, kRecordLength);
  const std::string record = file.readRecord(1);
  for (int i = 1; i <= 13; ++i) c.fields[i] = fieldText(record, i);
  if (c.existed) {
    // In a file shorter than kColourBytes the colour fields are not decoded, though c.fields still
    // holds their text as read.
    c.values = decode(record, file.length() >= kColourBytes);
  } else {
    const std::string fresh = freshRecord();
    for (int i = 1; i <= kColours; ++i) c.fields[i] = fieldText(fresh, i);
    file.writeRecord(1, fresh);
  }
  file.close();
  return c;
}

}  // namespace config

// The configuration reader.
#include "config/reader.h"

namespace config {

// Builds the result from either the decoded file or a fresh record; record holds whichever
// applies, so the field loop reads the same bytes the file now has.
Configuration readConfiguration(platform::Files& files) {
  const std::string name(kFileName);
  Configuration c;
  c.existed = files.PRESENT(name);
  std::string record;
  if (c.existed) {
    platform::RandomFile file(files, name, kRecordLength);
    const long long length = file.length();
    record = file.readRecord(1);
    file.close();
    c.replaced = damaged(length);
    // Treating a damaged file as absent sends it through the branch that writes the fresh record,
    // while c.values keeps its defaults.
    c.existed = !c.replaced;
  }
  if (c.existed) {
    c.values = decode(record);
  } else {
    record = freshRecord();
    files.replace(name, record);
  }
  for (int i = 1; i <= 13; ++i) c.fields[i] = fieldText(record, i);
  return c;
}

}  // namespace config

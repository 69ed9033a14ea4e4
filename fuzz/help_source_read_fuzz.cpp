// Fast fuzz target for the help source reader and the topic reader, without the viewer: the
// input is a help source; when it builds, every topic must read back from the built file as
// it was parsed. The input is also read as a help file itself, by the keys its own index
// holds. help_source_fuzz shows the topics on the screen as well.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "helpfile/help_source.h"

namespace {

// Looks keys up in bytes that may be any help file; only a refusal may stop a lookup.
void readAsHelpFile(const std::string& bytes) {
  const helpfile::RecordReader read = helpfile::memoryReader(bytes);
  for (const std::string& key : {bytes.substr(0, 8), std::string(), std::string(8, '\xFF')}) {
    try {
      const helpfile::TopicSource t = helpfile::readTopic(read, key);
      fuzzing::check(t.height >= 0 && t.width >= 0, "a topic of negative size");
    } catch (const helpfile::HelpSourceError&) {
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = fuzzing::asText(data, size);
  readAsHelpFile(text);
  helpfile::HelpSource source;
  std::string file;
  try {
    source = helpfile::parseHelpSource(text, "fuzz");
    file = helpfile::buildHelpFile(source);
  } catch (const helpfile::HelpSourceError&) {
    return 0;
  }
  const helpfile::RecordReader read = helpfile::memoryReader(file);
  for (const helpfile::TopicSource& t : source.topics) {
    try {
      fuzzing::check(helpfile::readTopic(read, t.key) == t, "a built topic reads back otherwise");
    } catch (const helpfile::HelpSourceError&) {
      fuzzing::check(false, "a built topic is not found");
    }
  }
  readAsHelpFile(file);
  return 0;
}

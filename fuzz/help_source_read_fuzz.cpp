// Fast fuzz target for the help source reader and the topic reader, without the viewer: the
// input is a help source; when it builds, every topic must read back from the built file as
// it was parsed. The input is also read as a help file itself, by the keys its own index
// holds. help_source_fuzz shows the topics on the screen as well.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "help/help_source.h"

namespace {

// Looks keys up in bytes that may be any help file; only a refusal may stop a lookup.
void readAsHelpFile(const std::string& bytes) {
  const help::RecordReader read = help::memoryReader(bytes);
  for (const std::string& key : {bytes.substr(0, 8), std::string(), std::string(8, '\xFF')}) {
    try {
      const help::TopicSource t = help::readTopic(read, key);
      fuzzing::check(t.height >= 0 && t.width >= 0, "a topic of negative size");
    } catch (const help::HelpSourceError&) {
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = fuzzing::asText(data, size);
  readAsHelpFile(text);
  help::HelpSource source;
  std::string file;
  try {
    source = help::parseHelpSource(text, "fuzz");
    file = help::buildHelpFile(source);
  } catch (const help::HelpSourceError&) {
    return 0;
  }
  const help::RecordReader read = help::memoryReader(file);
  for (const help::TopicSource& t : source.topics) {
    try {
      fuzzing::check(help::readTopic(read, t.key) == t, "a built topic reads back otherwise");
    } catch (const help::HelpSourceError&) {
      fuzzing::check(false, "a built topic is not found");
    }
  }
  readAsHelpFile(file);
  return 0;
}

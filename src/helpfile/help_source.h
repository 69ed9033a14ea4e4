// Readable help sources and the help file built from them.
//
// A source is UTF-8 text. Lines before the first section that start with "#" are comments. A
// section starts with "@topic KEY" (or "@fallback", the window shown for a key that the file
// does not hold) and is followed by directives and text lines:
//   @window HEIGHT WIDTH       frame included
//   @at TOP LEFT               default position, 1-based
//   @colours TEXT BACK FRAME   text foreground, background (0..7), frame foreground
//   @also-at TOP LEFT          another position the topic is shown at (checked to fit)
// Every other line is a line of text; a tab moves the rest of the line on (see tabSegments).
// Trailing empty lines of a section are dropped.
//
// The built file: the index from record 1 (a blank-key entry for the fallback first, then the
// topics in key order, the last record filled up with copies of its last entry), then one
// record holding an end marker entry, the fallback text and a second end marker, so that the
// index size told by the first entry's text position is exact and the tenth key of every index
// record is a real upper bound; then the topic texts, each from a fresh unit, each exactly
// height - 2 lines.
#pragma once
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "helpfile/help_file.h"

namespace helpfile {

struct TopicSource {
  std::string key;  // "" for the fallback
  int height = 0, width = 0;
  int top = 0, left = 0;
  int textColour = 15, backColour = 1, frameColour = 15;
  std::vector<std::pair<int, int>> alsoAt;
  std::vector<std::string> lines;  // code page 437, without the closing 0 bytes
  int sourceLine = 0;
  // Equal as the viewer shows them: the extra positions and the source line are not stored.
  bool operator==(const TopicSource& o) const {
    return key == o.key && height == o.height && width == o.width && top == o.top &&
           left == o.left && textColour == o.textColour && backColour == o.backColour &&
           frameColour == o.frameColour && lines == o.lines;
  }
};

struct HelpSource {
  TopicSource fallback;
  std::vector<TopicSource> topics;
};

// A source that cannot be built; the message names the source line.
struct HelpSourceError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

HelpSource parseHelpSource(std::string_view utf8, const std::string& sourceName);

// The bytes of the help file. Refuses (HelpSourceError) a window that does not fit on the
// screen at any of its positions, a line that does not fit in its window, more lines than the
// window shows, and a file whose keys the viewer would not find.
std::string buildHelpFile(const HelpSource& source);

// A topic as the viewer reads it from a help file (key, geometry, colours, lines without
// trailing empty ones).
TopicSource readTopic(const RecordReader& read, const std::string& key);

// A reader over the bytes of a help file held in memory.
RecordReader memoryReader(const std::string& bytes);

}  // namespace helpfile

// The help file format and its reading: 160-byte records seen as 16-byte units, a sorted index
// of 16-byte entries from record 1, then the topic texts as lines ended by a 0 byte. Nothing
// here draws; the viewer and the builder share these routines.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace helpfile {

constexpr int kRecordLength = 160;
constexpr int kUnit = 16;
constexpr int kUnitsPerRecord = kRecordLength / kUnit;
constexpr int kKeyLength = 8;

// Reads record n (from 1) of the help file; bytes past the end of the file are zero bytes.
using RecordReader = std::function<std::string(int record)>;

// The index entry that a search settled on.
struct HelpEntry {
  bool found = false;  // false: the key is not in the record where the search ended
  int record = 0;      // that record
  int offset = 0;      // byte position of the entry in it (0 when not found)
  unsigned textPosition = 0;
  int height = 0;  // frame included
  int width = 0;
  int top = 0;  // stored default top row and left column, 1-based
  int left = 0;
  int textAttribute = 0;   // background * 16 + foreground
  int frameAttribute = 0;  // the same background, the frame foreground
};

// The 8-character form of a topic key: seven blanks appended, cut to 8.
std::string topicKey(std::string_view key);

// Number of index records told by the first entry's text position: (P + 9) / 10 rounded to the
// nearest whole number, a half going to the even neighbour.
int indexRecords(unsigned firstTextPosition);

// Binary search of the index for an 8-character key. Ends on every index, however damaged.
HelpEntry findEntry(const RecordReader& read, const std::string& key);

// `count` lines of text from a text position, each with its closing 0 byte.
std::vector<std::string> readTopicLines(const RecordReader& read, unsigned textPosition, int count);

// One piece of a line as it is written: its column relative to the window's left edge.
struct Segment {
  int column;
  std::string_view text;
};
// Splits a line at its tabs; each tab moves the rest of the line 8 columns on per started
// group of 8 positions of the piece before it. Pieces from a column past `stopColumn` on are
// dropped (they can never be seen).
std::vector<Segment> tabSegments(std::string_view text, int stopColumn);

// Rounds n / 2 to the nearest whole number, a half going to the even neighbour (n >= 0).
int halfRoundedEven(int n);

}  // namespace helpfile

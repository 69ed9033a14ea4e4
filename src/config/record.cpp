// Decoding of the configuration record and the record of a new file.
#include "config/record.h"

#include "text/numbers.h"
#include "text/strings.h"

namespace config {
namespace {

// A colour out of range is not clamped to the limit: it becomes the default of that same colour.
int checkedColour(int c, int colour) {
  return (c < 0 || c > colourLimit(colour)) ? kDefaultColours[colour] : c;
}

}  // namespace

// The result is a view into the record, so the record must outlive it. A record that ends inside
// the field gives a shortened text, one that ends before it an empty text.
std::string_view fieldText(std::string_view record, int n) {
  const FieldPos f = kFields[n];
  if (static_cast<size_t>(f.offset) >= record.size()) return {};
  return record.substr(f.offset, f.width);
}

Values decode(std::string_view record, bool hasColours) {
  Values v;
  const std::string_view drive = fieldText(record, kDriveField);
  // This compares text, not numbers: "C" gives the path "C:\", while a blank or missing drive
  // sorts before "A" and gives an empty path.
  v.dataPath = (drive < "A" || drive > "Z") ? "" : std::string(drive) + ":\\";
  v.printerGraphics = fieldText(record, kGraphicsField);
  v.printerDoubleStrike = fieldText(record, kDoubleStrikeField);
  if (hasColours)
    for (int i = 0; i < kColours; ++i)
      v.colours[i] = checkedColour(text::wholeNumberValue(fieldText(record, i + 1)), i);
  for (int k = 1; k <= kSequences; ++k) {
    std::string& seq = v.printerCodes[k];
    for (int j = 0; j < kCodesPerSequence; ++j) {
      const size_t at = static_cast<size_t>(codeOffset(k, j));
      int code = at < record.size() ? text::wholeNumberValue(record.substr(at, kCodeWidth)) : 0;
      // A code the printer cannot take is sent as code 0, like an empty group.
      if (code < 0 || code > 255) code = 0;
      // Zeros are appended like other codes, so the sequence can hold NUL characters and its
      // length must come from size().
      seq += static_cast<char>(code);
    }
  }
  return v;
}

std::string colourText(int value) {
  return text::fitWidth(" " + std::to_string(value), 3);
}

std::string freshRecord() {
  // Fields other than the colours stay blank, and decode turns the blank drive into an empty path.
  std::string r(kRecordLength, ' ');
  for (int i = 0; i < kColours; ++i)
    r.replace(kFields[i + 1].offset, kFields[i + 1].width, colourText(kDefaultColours[i]));
  return r;
}

}  // namespace config

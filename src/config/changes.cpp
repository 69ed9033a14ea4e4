// Field edits of the configuration record.
#include "config/changes.h"

#include <cstdio>

namespace config {
namespace {

// Finds the first problem without changing anything; an empty string means the changes can be
// applied whole.
std::string problemWith(const Changes& c) {
  for (int k = 1; k <= kSequences; ++k) {
    if (!c.codes[k]) continue;
    // A shorter list passes because sequenceText fills it up with zeros; codes past the seventh
    // would be dropped there without notice.
    if (c.codes[k]->size() > kCodesPerSequence)
      return "sequence " + std::to_string(k) + " has more than 7 codes";
    for (int code : *c.codes[k])
      if (code < 0 || code > 255) return "codes must lie in 0..255";
  }
  if (c.colours)
    for (int i = 0; i < kColours; ++i)
      if ((*c.colours)[i] < 0 || (*c.colours)[i] > colourLimit(i))
        return "colours take 0..31 (backgrounds 0..15)";
  if (c.drive && *c.drive != ' ' && (*c.drive < 'A' || *c.drive > 'Z'))
    return "the data drive is a letter A..Z";
  return "";
}

// Seven codes as three digits each, missing codes as 000.
std::string sequenceText(const std::vector<int>& codes) {
  std::string digits;
  for (int j = 0; j < kCodesPerSequence; ++j) {
    char buf[8];
    // Codes checked to lie in 0..255 fill exactly three digits, so the text keeps its fixed width:
    // {27, 64} becomes 027064 followed by fifteen zeros.
    std::snprintf(buf, sizeof buf, "%03d", j < static_cast<int>(codes.size()) ? codes[j] : 0);
    digits += buf;
  }
  return digits;
}

void setSwitch(std::string& record, int field, bool on) {
  record[kFields[field].offset] = on ? 'Y' : 'N';
}

}  // namespace

std::string applyChanges(std::string& record, const Changes& c) {
  // This check comes before even the resize, so refused changes leave the record exactly as it
  // was.
  if (std::string problem = problemWith(c); !problem.empty()) return problem;
  // A replace starting past the end would throw, so a short record is filled up first; a longer
  // one is never cut.
  if (record.size() < kRecordLength) record.resize(kRecordLength, ' ');
  for (int k = 1; k <= kSequences; ++k)
    if (c.codes[k]) record.replace(codeOffset(k, 0), kSequenceWidth, sequenceText(*c.codes[k]));
  if (c.graphics) setSwitch(record, kGraphicsField, *c.graphics);
  if (c.doubleStrike) setSwitch(record, kDoubleStrikeField, *c.doubleStrike);
  if (c.colours)
    for (int i = 0; i < kColours; ++i)
      record.replace(kFields[i + 1].offset, kFields[i + 1].width, colourText((*c.colours)[i]));
  if (c.drive) record[kFields[kDriveField].offset] = *c.drive;
  return "";
}

}  // namespace config

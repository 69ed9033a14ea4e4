// The record of "Korva.cfg": 512-byte records, of which only the first 256 bytes of record 1
// hold fields. Its field table, the values the programs take from it, and the record of a new
// file. The programs read it and the settings tool writes it through this one description.
#pragma once
#include <array>
#include <string>
#include <string_view>

namespace config {

inline constexpr std::string_view kFileName = "Korva.cfg";
constexpr int kRecordLength = 512;

struct FieldPos {
  int offset, width;
};

// Fields 1..13 of record 1 (entry 0 is unused): colours 1..5, the data drive 6, the printer
// sequences 9 and the printer switches 10 and 11; 7, 8, 12 and 13 are not used.
inline constexpr std::array<FieldPos, 14> kFields = {{{0, 0},
                                                      {0, 3},
                                                      {3, 3},
                                                      {6, 3},
                                                      {9, 3},
                                                      {12, 3},
                                                      {15, 1},
                                                      {16, 1},
                                                      {17, 25},
                                                      {42, 210},
                                                      {252, 1},
                                                      {253, 1},
                                                      {254, 1},
                                                      {255, 1}}};
constexpr int kDriveField = 6;
constexpr int kCodesField = 9;
constexpr int kGraphicsField = 10;
constexpr int kDoubleStrikeField = 11;

// Field 9 holds ten sequences of seven codes, each code as three decimal digits.
constexpr int kSequences = 10;
constexpr int kCodesPerSequence = 7;
constexpr int kCodeWidth = 3;
constexpr int kSequenceWidth = kCodesPerSequence * kCodeWidth;

// The five colours of fields 1..5, in this order: text, accent, background, pop-up text, pop-up
// background. Foregrounds take 0..31 (16..31 blink), backgrounds 0..15.
constexpr int kColours = 5;
inline constexpr std::array<int, kColours> kDefaultColours = {15, 15, 0, 0, 7};
constexpr bool isBackground(int colour) {
  return colour == 2 || colour == 4;
}
constexpr int colourLimit(int colour) {
  return isBackground(colour) ? 15 : 31;
}
// A file shorter than this carries no colours.
constexpr long long kColourBytes = 15;

// Whether a file of `length` bytes is damaged: shorter than its one record. Every writer of the
// file (the programs, the settings tool, the sibling program) writes record 1 whole, so only a
// write stopped midway leaves less; the programs then put the record of a new file in its place.
constexpr bool damaged(long long length) {
  return length < kRecordLength;
}

// The text of field n (1..13) of a record; a short record gives the part it holds.
std::string_view fieldText(std::string_view record, int n);

// Offset in the record of code j (0..6) of sequence k (1..10).
constexpr int codeOffset(int k, int j) {
  return kFields[kCodesField].offset + kSequenceWidth * (k - 1) + kCodeWidth * j;
}

// What the programs take from the record.
struct Values {
  // A colour the console cannot take is its default, so a damaged file never leaves the screen
  // unreadable; a fraction is taken to the nearest whole number.
  std::array<int, kColours> colours = kDefaultColours;
  std::string dataPath;  // "" or the drive letter followed by ":\"
  // Sequences 1..10, seven characters each; a code outside 0..255 is sent as code 0.
  std::array<std::string, kSequences + 1> printerCodes;
  std::string printerGraphics;      // field 10 as it stands; "Y" is on
  std::string printerDoubleStrike;  // field 11 as it stands; "Y" is on
};

// The values of a record of at least 256 bytes. Without `hasColours` (a file too short to
// hold them) the colours are the defaults.
Values decode(std::string_view record, bool hasColours = true);

// A colour as it is written: one blank, the digits, blanks to three characters.
std::string colourText(int value);

// The record of a new file: the default colours, everything else blank.
std::string freshRecord();

}  // namespace config

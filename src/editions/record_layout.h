// The working record (texts 0..200 mirroring one data-file record) and the byte layout of a
// record in each edition's data file, made from the field table's widths.
#pragma once
#include <array>
#include <string>

namespace editions {

// Text 1 is storedFlag, texts 2..80 the character, 101..108 the print values.
using WorkingRecord = std::array<std::string, 201>;

struct FieldPosition {
  int offset = 0;
  int width = 0;  // 0: no file field
};

struct RecordLayout {
  int recordLength;
  int lastField;                          // 80 (edition 1.0: 67)
  int column;                             // the edition's column of the field table
  std::array<FieldPosition, 101> fields;  // 1..100
  constexpr int width(int field) const {
    return field >= 1 && field <= 100 ? fields[field].width : 0;
  }
};

extern const RecordLayout kLayout20;
extern const RecordLayout kLayout10;

}  // namespace editions

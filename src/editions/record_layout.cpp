// Byte layouts of the two editions' data-file records: each field follows the one before it in
// field number order, at the width the field table gives, apart from the fields that start
// further on.
#include "editions/record_layout.h"

#include <initializer_list>

#include "editions/field_table.h"

namespace editions {
namespace {

struct Start {
  int field, offset;
};

constexpr RecordLayout build(int recordLength, int column, std::initializer_list<Start> starts) {
  RecordLayout l{recordLength, 0, column, {}};
  for (const FieldEntry& e : kFieldTable) l.fields[e.number].width = e.in[column].width;
  int offset = 0;
  for (int k = 1; k <= 100; ++k) {
    if (l.fields[k].width == 0) continue;
    for (const Start& s : starts)
      if (s.field == k) offset = s.offset;
    l.fields[k].offset = offset;
    offset += l.fields[k].width;
    l.lastField = k;
  }
  return l;
}

}  // namespace

constexpr RecordLayout kLayout20 = build(2048, kColumn20, {{58, 799}, {68, 1639}});
constexpr RecordLayout kLayout10 = build(1536, kColumn10, {});

}  // namespace editions

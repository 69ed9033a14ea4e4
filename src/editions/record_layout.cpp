// Byte layouts of the two editions' data-file records.
#include "editions/record_layout.h"

namespace editions {
namespace {

struct Run {
  int first, last, offset, width;
};

RecordLayout build(int recordLength, int lastField, std::initializer_list<Run> runs) {
  RecordLayout l{recordLength, lastField, {}};
  for (const Run& r : runs)
    for (int k = r.first; k <= r.last; ++k)
      l.fields[k] = {r.offset + r.width * (k - r.first), r.width};
  return l;
}

}  // namespace

const RecordLayout kLayout20 =
    build(2048, 80, {{1, 1, 0, 1},      {2, 2, 1, 25},     {3, 3, 26, 12},     {4, 4, 38, 1},
                     {5, 5, 39, 3},     {6, 14, 42, 2},    {15, 24, 60, 2},    {25, 25, 80, 12},
                     {26, 26, 92, 38},  {27, 27, 130, 3},  {28, 28, 133, 50},  {29, 36, 183, 15},
                     {37, 42, 303, 11}, {43, 47, 369, 15}, {48, 51, 444, 30},  {52, 52, 564, 26},
                     {53, 57, 590, 35}, {58, 67, 799, 75}, {68, 77, 1639, 22}, {78, 80, 1859, 2}});

const RecordLayout kLayout10 = build(1536, 67,
                                     {{1, 1, 0, 1},
                                      {2, 2, 1, 25},
                                      {3, 3, 26, 12},
                                      {4, 4, 38, 1},
                                      {5, 5, 39, 3},
                                      {6, 14, 42, 2},
                                      {15, 24, 60, 1},
                                      {25, 25, 70, 12},
                                      {26, 26, 82, 32},
                                      {27, 27, 114, 3},
                                      {28, 28, 117, 12},
                                      {29, 36, 129, 12},
                                      {37, 42, 225, 11},
                                      {43, 47, 291, 12},
                                      {48, 51, 351, 20},
                                      {52, 52, 431, 26},
                                      {53, 57, 457, 35},
                                      {58, 67, 632, 75}});

}  // namespace editions

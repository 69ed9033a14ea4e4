// Reading the help file: the index search, the topic lines and the tab arithmetic.
#include "helpfile/help_file.h"

namespace helpfile {
namespace {

// Bytes of a record, zero-filled so that fields of an entry near its end can always be read.
std::string paddedRecord(const RecordReader& read, int n) {
  std::string r = read(n);
  // A key can match as late as byte 152, which puts the last byte of its entry at 167, still
  // inside the 176 bytes kept here.
  r.resize(kRecordLength + kUnit, '\0');
  return r;
}

int byteAt(const std::string& r, int i) {
  return static_cast<unsigned char>(r[static_cast<size_t>(i)]);
}

// The 16-bit text position of an entry; read unsigned, so that a damaged file can never send a
// search or a text read to a record before the first.
unsigned wordAt(const std::string& r, int i) {
  return static_cast<unsigned>(byteAt(r, i) | (byteAt(r, i + 1) << 8));
}

}  // namespace

std::string topicKey(std::string_view key) {
  std::string k(key);
  k += "       ";
  return k.substr(0, kKeyLength);
}

int halfRoundedEven(int n) {
  int q = n / 2;
  return (n % 2 != 0 && q % 2 != 0) ? q + 1 : q;
}

// P = 16 gives 25 and stays at 2; P = 26 gives 35 and goes up to 4. Even P = 0 yields 1, so the
// search has a record to read.
int indexRecords(unsigned firstTextPosition) {
  unsigned x = firstTextPosition + 9;
  unsigned q = x / 10, rest = x % 10;
  if (rest > 5 || (rest == 5 && q % 2 != 0)) ++q;
  return static_cast<int>(q);
}

HelpEntry findEntry(const RecordReader& read, const std::string& key) {
  const int m = indexRecords(wordAt(paddedRecord(read, 1), 8));
  int lo = 1, hi = m, prevLo = 0, prevHi = 0;
  int mid = (lo + hi + 1) / 2;
  std::string record;
  int r = 0;
  for (;;) {
    record = paddedRecord(read, mid);
    r = mid;
    const std::string first = record.substr(0, kKeyLength);
    const std::string last = record.substr(9 * kUnit, kKeyLength);
    if (key < first) {
      prevHi = hi;
      hi = mid;
      mid = (mid + lo) / 2;
    }
    if (key > last) {
      prevLo = lo;
      lo = mid;
      // Rounds up here but down in the other branch, so both ends can be reached: from lo 1 and hi
      // 2, rounding down would stay at 1.
      mid = (mid + hi + 1) / 2;
    }
    // The second test ends a search that bounces between neighbours. A key that falls between
    // records 1 and 2 leads from 2 down to 1 and then back towards 2 with the bounds still 1 and
    // 2.
    if ((first <= key && key <= last) || (hi == prevHi && lo == prevLo) || mid == r) break;
  }
  HelpEntry e;
  e.record = r;
  const size_t at = std::string_view(record).substr(0, kRecordLength).find(key);
  e.found = at != std::string_view::npos;
  e.offset = e.found ? static_cast<int>(at) : 0;
  e.textPosition = wordAt(record, e.offset + 8);
  e.height = byteAt(record, e.offset + 10);
  e.width = byteAt(record, e.offset + 11);
  e.top = byteAt(record, e.offset + 12) + 1;
  e.left = byteAt(record, e.offset + 13) + 1;
  const int colours = byteAt(record, e.offset + 14);
  e.textAttribute = colours;
  // The background comes from the text colours, the foreground from the low four bits of the next
  // byte: 30 and 75 give 16 + 11 = 27.
  e.frameAttribute = (colours / 16) * 16 + byteAt(record, e.offset + 15) % 16;
  return e;
}

std::vector<std::string> readTopicLines(const RecordReader& read, unsigned textPosition,
                                        int count) {
  std::vector<std::string> lines;
  // Positions count 16-byte units from 0: 23 lies in record 3, after 48 skipped bytes.
  int record = static_cast<int>(textPosition / kUnitsPerRecord) + 1;
  std::string rest = read(record);
  rest.resize(kRecordLength, '\0');
  rest.erase(0, kUnit * (textPosition % kUnitsPerRecord));
  std::string pending;
  while (static_cast<int>(lines.size()) < count) {
    const size_t zero = rest.find('\0');
    if (zero == std::string::npos) {
      pending += rest;
      rest = read(++record);
      // The zero bytes filled in for a short record end the current line, so the loop also
      // finishes past the end of the file.
      rest.resize(kRecordLength, '\0');
      continue;
    }
    pending.append(rest, 0, zero + 1);
    rest.erase(0, zero + 1);
    lines.push_back(std::move(pending));
    pending.clear();
  }
  return lines;
}

std::vector<Segment> tabSegments(std::string_view text, int stopColumn) {
  std::vector<Segment> out;
  int col = 2;
  for (size_t tab = text.find('\t'); tab != std::string_view::npos; tab = text.find('\t')) {
    const std::string_view piece = text.substr(0, tab);
    text.remove_prefix(tab + 1);
    // Lines from readTopicLines still carry their 0 byte, so something follows even a closing tab
    // and the piece before it is kept.
    if (!text.empty()) out.push_back({col, piece});
    // The tab itself is counted: a piece of 3 characters moves on by 8, from column 2 to 10, but
    // one of 7 moves by 16, to 18.
    col += 8 * (static_cast<int>(tab + 1) / 8 + 1);
    if (col > stopColumn) return out;
  }
  out.push_back({col, text});
  return out;
}

}  // namespace helpfile

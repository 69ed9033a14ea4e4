// Parsing help sources, building the help file and reading topics back from it.
#include "helpfile/help_source.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <memory>
#include <sstream>

#include "platform/cp437.h"
#include "platform/terminal.h"

namespace helpfile {
namespace {

// Turns a readable help source into the bytes of a help file and reads topics back out of such a
// file. Parsing goes line by line and fills one section at a time. Building checks the sections,
// sorts the topics by their stored key, and lays out index, end record and texts in fixed units.
// It then searches the finished bytes for each topic with the same findEntry that readTopic uses.
// Text stays in code page 437 once parsed, and a source that is refused ends in a HelpSourceError.
const std::string kBlankKey(kKeyLength, ' ');
const std::string kEndKey(kKeyLength, '\xFF');
// An index entry stores a text position in two bytes, so no topic text may begin beyond this unit.
constexpr unsigned kLastPosition = 0xFFFF;

[[noreturn]] void fail(const std::string& where, int line, const std::string& what) {
  throw HelpSourceError(where + ":" + std::to_string(line) + ": " + what);
}

std::string describe(const TopicSource& t) {
  return t.key.empty() ? std::string("the fallback") : "topic " + t.key;
}

std::vector<std::string> words(std::string_view line) {
  std::vector<std::string> out;
  std::istringstream in{std::string(line)};
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// A space is refused, so no parsed topic can take the blank key of the fallback's entry. Bytes
// from 128 up fail whether char is signed or not: as negative values they fail the first
// comparison, as positive ones the second.
bool validKey(const std::string& key) {
  return !key.empty() && key.size() <= static_cast<size_t>(kKeyLength) &&
         std::all_of(key.begin(), key.end(), [](char c) { return c > ' ' && c < 127; });
}

struct Parser {
  // Only a reference: the caller's string has to outlive the parser.
  const std::string& name;
  HelpSource source;
  // Points at source.fallback or at the last element of source.topics, and is null until the first
  // section starts.
  TopicSource* current = nullptr;
  bool haveFallback = false;
  int lineNumber = 0;

  [[noreturn]] void error(const std::string& what) const { fail(name, lineNumber, what); }

  // w[0] is the directive's own name, so a directive with two numbers must have three words.
  std::vector<int> numbers(const std::vector<std::string>& w, size_t count) const {
    if (w.size() != count + 1) error(w[0] + " takes " + std::to_string(count) + " numbers");
    std::vector<int> out;
    for (size_t i = 1; i < w.size(); ++i) {
      int v = 0;
      auto [end, ec] = std::from_chars(w[i].data(), w[i].data() + w[i].size(), v);
      // The whole word must be consumed: "12x" stops at the x and is refused. A minus sign is
      // accepted here, and negative values are left for check() to refuse.
      if (ec != std::errc() || end != w[i].data() + w[i].size())
        error("not a number: \"" + w[i] + "\"");
      out.push_back(v);
    }
    return out;
  }

  void startSection(TopicSource* section) {
    current = section;
    current->sourceLine = lineNumber;
  }

  // Called only for lines that start with "@", so there is at least one word and w[0] exists.
  void directive(std::string_view line) {
    const auto w = words(line);
    if (w[0] == "@topic") {
      if (w.size() != 2 || !validKey(w[1])) error("@topic takes a key of 1 to 8 characters");
      // push_back may move the topics to new storage, which would leave current dangling;
      // startSection points it at the new element before anything uses it again.
      source.topics.push_back({});
      source.topics.back().key = w[1];
      startSection(&source.topics.back());
      return;
    }
    if (w[0] == "@fallback") {
      if (haveFallback) error("a second @fallback");
      haveFallback = true;
      startSection(&source.fallback);
      return;
    }
    // The directives below write to the open section. A repeated one overwrites the earlier
    // values, except @also-at, which adds a position.
    if (!current) error("a directive before the first @topic");
    if (w[0] == "@window") {
      auto v = numbers(w, 2);
      current->height = v[0];
      current->width = v[1];
    } else if (w[0] == "@at") {
      auto v = numbers(w, 2);
      current->top = v[0];
      current->left = v[1];
    } else if (w[0] == "@colours") {
      auto v = numbers(w, 3);
      current->textColour = v[0];
      current->backColour = v[1];
      current->frameColour = v[2];
    } else if (w[0] == "@also-at") {
      auto v = numbers(w, 2);
      current->alsoAt.emplace_back(v[0], v[1]);
    } else {
      error("unknown directive " + w[0]);
    }
  }

  void text(std::string_view line) {
    if (!current) error("text before the first @topic");
    // Tabs stay control bytes; everything between them is converted to the console's code page.
    std::string bytes;
    for (size_t tab = line.find('\t');; tab = line.find('\t')) {
      const std::string_view piece = line.substr(0, tab);
      const std::string converted = cp437::fromUtf8(piece);
      // Converting back must give the same UTF-8, or the conversion lost or changed a character.
      if (cp437::toUtf8(converted) != piece) error("a character that the console cannot show");
      bytes += converted;
      if (tab == std::string_view::npos) break;
      bytes += '\t';
      line.remove_prefix(tab + 1);
    }
    // The cast matters where char is signed: code page bytes from 128 up would be negative there
    // and count as control characters.
    if (std::any_of(bytes.begin(), bytes.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 32 && c != '\t'; }))
      error("a control character other than tab");
    current->lines.push_back(std::move(bytes));
  }

  void parse(std::string_view utf8) {
    while (!utf8.empty()) {
      ++lineNumber;
      // Without a final newline find returns npos, and min turns that into the rest of the text;
      // the min two lines down keeps the removal within bounds in the same case.
      const size_t end = std::min(utf8.find('\n'), utf8.size());
      std::string_view line = utf8.substr(0, end);
      utf8.remove_prefix(std::min(end + 1, utf8.size()));
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      // Empty lines and "#" lines are skipped only before the first section. Inside one they are
      // text, so an empty line there keeps its row in the window.
      if (!current && (line.empty() || line[0] == '#') && !line.starts_with("@")) continue;
      if (line.starts_with("@"))
        directive(line);
      else
        text(line);
    }
    if (!haveFallback) fail(name, lineNumber, "no @fallback section");
    if (source.topics.empty()) fail(name, lineNumber, "no @topic section");
    for (TopicSource* t = &source.fallback; t; t = nextAfter(t)) {
      while (!t->lines.empty() && t->lines.back().empty()) t->lines.pop_back();
      // Zero is the default of both fields and so stands for a directive that was not given.
      if (t->height == 0 || t->top == 0) fail(name, t->sourceLine, "missing @window or @at");
    }
  }

  // Steps from the fallback to the topics in source order, then to null. It calls front(), so the
  // check for at least one topic has to come first.
  TopicSource* nextAfter(TopicSource* t) {
    if (t == &source.fallback) return &source.topics.front();
    if (t == &source.topics.back()) return nullptr;
    return t + 1;
  }
};

// Column offset of the last cell a line covers, its closing 0 byte included.
int lineExtent(const std::string& line) {
  int extent = 0;
  // The closing 0 byte takes a cell too. If "abc" comes back as one segment at column 0, it has 4
  // bytes and the extent is 0 + 4 - 1 = 3.
  const std::string withEnd = line + '\0';
  for (const Segment& s : tabSegments(withEnd, INT_MAX / 2))
    extent = std::max(extent, s.column + static_cast<int>(s.text.size()) - 1);
  return extent;
}

void check(const TopicSource& t) {
  auto refuse = [&](const std::string& what) {
    throw HelpSourceError("line " + std::to_string(t.sourceLine) + ": " + describe(t) + ": " +
                          what);
  };
  // The frame takes two rows and two columns, so the smallest window still shows one row of two
  // cells.
  if (t.height < 3 || t.width < 4) refuse("a window needs at least 3 rows and 4 columns");
  std::vector<std::pair<int, int>> places{{t.top, t.left}};
  places.insert(places.end(), t.alsoAt.begin(), t.alsoAt.end());
  // The last row is top + height - 1: on 25 rows a window of height 10 fits down to top 16, since
  // 16 + 10 - 1 = 25.
  for (auto [top, left] : places)
    if (top < 1 || left < 1 || top + t.height - 1 > platform::kRows ||
        left + t.width - 1 > platform::kCols)
      refuse("a " + std::to_string(t.height) + " x " + std::to_string(t.width) + " window at " +
             std::to_string(top) + "," + std::to_string(left) + " does not fit on 25 x 80");
  // These ranges let both text colours share one byte in entryBytes: the largest value is 7 * 16 +
  // 15 = 127.
  if (t.textColour < 0 || t.textColour > 15 || t.frameColour < 0 || t.frameColour > 15 ||
      t.backColour < 0 || t.backColour > 7)
    refuse("colours are 0..15 for text and frame and 0..7 for the background");
  if (static_cast<int>(t.lines.size()) > t.height - 2)
    refuse(std::to_string(t.lines.size()) + " lines in a window showing " +
           std::to_string(t.height - 2));
  // The closing 0 may fall just past the inner cells: in width 10, a line of 8 characters without
  // tabs has extent 8 and fits.
  for (size_t i = 0; i < t.lines.size(); ++i)
    if (lineExtent(t.lines[i]) > t.width - 2)
      refuse("text line " + std::to_string(i + 1) + " does not fit in " + std::to_string(t.width) +
             " columns");
}

// The key must already have its full stored length, as nothing is padded here. The position goes
// low byte first (300 is stored as 0x2C, 0x01), and top and left are stored counting from 0.
std::string entryBytes(const std::string& key, unsigned position, const TopicSource& t) {
  std::string e = key;
  e += static_cast<char>(position & 0xFF);
  e += static_cast<char>(position >> 8);
  e += static_cast<char>(t.height);
  e += static_cast<char>(t.width);
  e += static_cast<char>(t.top - 1);
  e += static_cast<char>(t.left - 1);
  e += static_cast<char>(t.backColour * 16 + t.textColour);
  e += static_cast<char>(t.frameColour);
  return e;
}

// The topic's lines, exactly height - 2 of them, each closed by a 0 byte.
std::string textBytes(const TopicSource& t) {
  std::string out;
  // Missing lines become lone 0 bytes: height 5 with the single line "ab" gives "ab" and three 0
  // bytes.
  for (int i = 0; i < t.height - 2; ++i) {
    if (i < static_cast<int>(t.lines.size())) out += t.lines[static_cast<size_t>(i)];
    out += '\0';
  }
  return out;
}

void padToUnit(std::string& bytes) {
  bytes.resize((bytes.size() + kUnit - 1) / kUnit * kUnit, '\0');
}

}  // namespace

HelpSource parseHelpSource(std::string_view utf8, const std::string& sourceName) {
  Parser p{sourceName, {}};
  p.parse(utf8);
  // The move is spelled out because a member of a local variable would otherwise be copied on
  // return.
  return std::move(p.source);
}

std::string buildHelpFile(const HelpSource& source) {
  check(source.fallback);
  std::vector<const TopicSource*> topics;
  for (const TopicSource& t : source.topics) {
    check(t);
    topics.push_back(&t);
  }
  // Sorting uses the stored form of the key, the same form the index search is given. Equal keys
  // end up side by side, so the loop below finds duplicates by comparing neighbours.
  std::sort(topics.begin(), topics.end(), [](const TopicSource* a, const TopicSource* b) {
    return topicKey(a->key) < topicKey(b->key);
  });
  for (size_t i = 1; i < topics.size(); ++i)
    if (topicKey(topics[i]->key) == topicKey(topics[i - 1]->key))
      throw HelpSourceError("topic " + topics[i]->key + " is given twice");

  const std::string fallbackText = textBytes(source.fallback);
  if (fallbackText.size() > static_cast<size_t>((kUnitsPerRecord - 2) * kUnit))
    throw HelpSourceError("the fallback text is longer than 128 bytes");

  // Counts the fallback's entry and rounds up to whole records. With 10 units a record, 12 topics
  // need 13 entries and get 20 units; the fallback text is then at unit 21 and the first topic
  // text at unit 30.
  const int indexUnits = (static_cast<int>(topics.size()) + 1 + kUnitsPerRecord - 1) /
                         kUnitsPerRecord * kUnitsPerRecord;
  const unsigned fallbackPosition = static_cast<unsigned>(indexUnits) + 1;
  std::string index = entryBytes(kBlankKey, fallbackPosition, source.fallback);
  std::string texts;
  unsigned position = static_cast<unsigned>(indexUnits + kUnitsPerRecord);
  std::vector<std::string> entries;
  for (const TopicSource* t : topics) {
    // Tested before the entry is made, because entryBytes would silently drop the higher bits.
    if (position > kLastPosition) throw HelpSourceError("the help texts exceed 1 MiB");
    entries.push_back(entryBytes(topicKey(t->key), position, *t));
    index += entries.back();
    std::string text = textBytes(*t);
    padToUnit(text);
    texts += text;
    position += static_cast<unsigned>(text.size() / kUnit);
  }
  while (index.size() < static_cast<size_t>(indexUnits * kUnit))
    index += index.substr(index.size() - kUnit);

  // Bytes of 0xFF sort after any key that validKey accepts, since std::string compares bytes as
  // unsigned.
  std::string marker = entryBytes(kEndKey, fallbackPosition, source.fallback);
  std::string endRecord = marker + fallbackText;
  // Leaves exactly one unit free, so the second marker lands in the last unit of the record.
  endRecord.resize(kRecordLength - kUnit, '\0');
  endRecord += marker;

  std::string file = index + endRecord + texts;
  file.resize((file.size() + kRecordLength - 1) / kRecordLength * kRecordLength, '\0');

  const RecordReader read = memoryReader(file);
  for (size_t i = 0; i < topics.size(); ++i) {
    const HelpEntry e = findEntry(read, topicKey(topics[i]->key));
    // The whole entry is compared, not just the key. Landing on one of the copies that fill up the
    // index also passes, as they are identical.
    if (!e.found || read(e.record).substr(static_cast<size_t>(e.offset), kUnit) != entries[i])
      throw HelpSourceError(describe(*topics[i]) +
                            ": the index search does not reach its entry; change its window "
                            "values or colours");
  }
  return file;
}

// Brings back what operator== compares: the empty lines that textBytes added at the end are
// dropped again, while alsoAt and sourceLine keep their defaults.
TopicSource readTopic(const RecordReader& read, const std::string& key) {
  const HelpEntry e = findEntry(read, topicKey(key));
  if (!e.found) throw HelpSourceError("topic " + key + " is not in the help file");
  TopicSource t;
  t.key = key;
  t.height = e.height;
  t.width = e.width;
  t.top = e.top;
  t.left = e.left;
  t.textColour = e.textAttribute % 16;
  t.backColour = e.textAttribute / 16;
  t.frameColour = e.frameAttribute % 16;
  for (std::string& line : readTopicLines(read, e.textPosition, e.height - 2)) {
    // Takes off the closing 0 byte, which each line has to carry at this point.
    line.pop_back();
    t.lines.push_back(std::move(line));
  }
  while (!t.lines.empty() && t.lines.back().empty()) t.lines.pop_back();
  return t;
}

RecordReader memoryReader(const std::string& bytes) {
  // The reader owns a copy of the bytes, shared among copies of the reader, so it can outlive the
  // argument.
  auto data = std::make_shared<const std::string>(bytes);
  return [data](int n) {
    std::string r;
    // Records count from 1. A number below 1 or past the end gives a record of 0 bytes, and a
    // short last record is filled up with them.
    if (n >= 1) {
      const size_t at = static_cast<size_t>(n - 1) * kRecordLength;
      if (at < data->size()) r = data->substr(at, kRecordLength);
    }
    r.resize(kRecordLength, '\0');
    return r;
  };
}

}  // namespace helpfile

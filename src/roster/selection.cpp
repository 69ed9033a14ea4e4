// Decoding, search and selection of stored characters.
#include "roster/selection.h"

#include <algorithm>
#include <cctype>

#include "roster/editions.h"
#include "roster/numbers.h"
#include "storage/data_file.h"
#include "text/utf8.h"

namespace roster {

// Decodes stored records and picks those a request asks for. selectStored scans the whole file
// once, notes for each record its reference, role and whether it passes the role, name and search
// selectors, then applies the record numbers and sorts. forEachChosen later reads just the chosen
// records again and hands each on as a full character. Both decode through a StoredReader, which
// reuses its buffers from record to record, so what it returns holds only until the next call.
StoredReader::StoredReader(storage::DataFile& file, const formats::FormatEdition& format)
    : file_(file), format_(format) {}

const editions::WorkingRecord& StoredReader::fields(std::string_view bytes) {
  file_.fieldsOf(bytes, record_);
  return record_;
}

// Shares character_ with listed(), so a call to either one replaces what the other returned.
const formats::Character& StoredReader::character(std::string_view bytes) {
  file_.fieldViews(bytes, views_);
  formats::fromFieldTexts(views_, format_, character_);
  return character_;
}

// The lighter decoding for lists; selectStored takes only the name and role from it.
const formats::Character& StoredReader::listed(std::string_view bytes) {
  file_.fieldViews(bytes, views_);
  formats::fromFieldTextsForList(views_, format_, character_);
  return character_;
}

// Only builds the message. Both places that decode throw it as an Error, so the user sees the file
// and record instead of a bare format failure.
std::string notADataFile(const ChosenFile& file, int record, const formats::FormatError& e) {
  return file.path + " is not a data file of edition " + std::string(file.edition.format.version) +
         ": record " + std::to_string(record) + ": " + e.what();
}

// Makes search blind to case and to Latin accents: "Müller" becomes "muller" and "Æ" becomes "ae".
// Other characters beyond ASCII are copied unchanged, their case included.
std::string searchFolded(std::string_view utf8) {
  // U+00C0 to U+00FF without their accents.
  static constexpr const char* kLatin[64] = {
      "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",  "i",
      "d", "n", "o", "o", "o", "o", "o",  "x", "o", "u", "u", "u", "u", "y", "th", "ss",
      "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",  "i",
      "d", "n", "o", "o", "o", "o", "o",  "/", "o", "u", "u", "u", "u", "y", "th", "y"};
  std::string out;
  while (!utf8.empty()) {
    const text::Utf8Char ch = text::readUtf8(utf8);
    // The table is indexed from U+00C0, so "É" (U+00C9) takes entry 9, "e". The signs U+00D7 and
    // U+00F7 are no letters and go through unchanged.
    if (ch.code >= 0xC0 && ch.code <= 0xFF && ch.code != 0xD7 && ch.code != 0xF7)
      out += kLatin[ch.code - 0xC0];
    else if (ch.code < 0x80)
      out += static_cast<char>(std::tolower(static_cast<int>(ch.code)));
    else
      out += utf8.substr(0, ch.length);
    utf8.remove_prefix(ch.length);
  }
  return out;
}

bool matchesSearch(const formats::Character& c, std::string_view text) {
  if (text.empty()) return true;
  const std::string wanted = searchFolded(text);
  bool found = false;
  // forEachValue visits all values, so once `found` is set the rest return at once. The text has
  // to lie within one field: words split over two notes lines do not match.
  formats::forEachValue(c, [&](const editions::FieldEntry& entry, int field, const auto& v) {
    if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>) {
      const std::string_view key = entry.key;
      if (found || field == 0) return;
      if (key == "name" || key == "role" || key == "weapon" || key.starts_with("notes.") ||
          key.starts_with("cyberware."))
        found = searchFolded(v).find(wanted) != std::string::npos;
    }
  });
  return found;
}

// Joins the selectors as the user would type them, for example "record 3, --role Cop".
std::string selectorWords(const std::vector<std::string>& records, const std::string& role,
                          const std::string& name, const std::string& search) {
  std::string words;
  auto add = [&](const std::string& w) { words += (words.empty() ? "" : ", ") + w; };
  for (const std::string& r : records) add("record " + r);
  if (!role.empty()) add("--role " + role);
  if (!name.empty()) add("--name " + name);
  if (!search.empty()) add("--search " + search);
  return words;
}

std::vector<Chosen> selectStored(Store& store, const ChosenFile& file, const Selection& s,
                                 bool listOrder) {
  StoredReader reader(store.dataFile(), file.edition.format);
  const std::string role = s.role.empty() ? "" : wantedRole(file.edition, s.role);
  const std::string part = text::lowerCase(s.name);
  // Without a sort, lists go by the retrieve list's key, and other requests by the records as
  // named or, if none are, by number.
  const std::string sort = s.sort.empty() ? (listOrder ? "role" : "record") : s.sort;
  std::vector<Chosen> all;
  // Whether each record passes the selectors.
  std::vector<bool> passes;
  // Every record is decoded, even those not asked for, so one that cannot be decoded fails the
  // whole request.
  const int count = store.scanRecords([&](int n, std::string_view bytes) {
    try {
      // The whole character only for a search.
      const formats::Character& c =
          s.search.empty() ? reader.listed(bytes) : reader.character(bytes);
      Chosen chosen{{n, storage::recordHash(bytes), c.name}, c.role, {}};
      if (sort == "role") chosen.key = store.dataFile().listKeyOf(bytes);
      bool pass = role.empty() || foldedRole(c.role) == role;
      pass = pass && (part.empty() || text::lowerCase(c.name).find(part) != std::string::npos);
      // With no search text this returns before reading c, which is why listed() is enough in that
      // case.
      pass = pass && matchesSearch(c, s.search);
      // `all` and `passes` grow together, one entry per record, so record n is found at n - 1 in
      // both.
      all.push_back(std::move(chosen));
      passes.push_back(pass);
    } catch (const formats::FormatError& e) {
      throw Error(notADataFile(file, n, e));
    }
  });
  // Records and ranges in the order given, each once; without any, every record.
  std::vector<int> numbers;
  // Indexed by record number, with entry 0 unused. "3-5" followed by "4" gives 3, 4, 5 once each.
  std::vector<bool> named(static_cast<size_t>(count) + 1);
  for (const std::string& r : s.records) {
    const auto range = recordRange(r);
    if (!range) throw Error("\"" + r + "\" is not a record number or range (3, 5-8)");
    if (range->first > range->second) throw Error("the range " + r + " is empty");
    for (int n = range->first; n <= range->second; ++n) {
      // Checked for each number before it is used as an index, so "5-8" in a file of six
      // characters fails at 7.
      if (n < 1 || n > count)
        throw Error("record " + std::to_string(n) + " does not exist in " + file.path +
                    " (it holds " + std::to_string(count) + " characters)");
      if (!named[static_cast<size_t>(n)]) numbers.push_back(n);
      named[static_cast<size_t>(n)] = true;
    }
  }
  if (s.records.empty())
    for (int n = 1; n <= count; ++n) numbers.push_back(n);
  // The selectors narrow what the records name.
  std::vector<Chosen> chosen;
  // Moving out of `all` relies on each number occurring once; a second move would find an emptied
  // entry.
  for (int n : numbers)
    if (passes[static_cast<size_t>(n - 1)])
      chosen.push_back(std::move(all[static_cast<size_t>(n - 1)]));
  // Records named alone always leave something, so only the other selectors can come up empty. A
  // file without characters and a request without selectors give an empty result, not an error.
  if (chosen.empty() && (!s.role.empty() || !s.name.empty() || !s.search.empty()))
    throw Error("no stored character in " + file.path + " matches " +
                selectorWords({}, s.role, s.name, s.search));
  if (sort == "role") {
    // The retrieve list's order.
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const Chosen& a, const Chosen& b) { return a.key < b.key; });
  } else if (sort == "name") {
    // Names compare byte by byte, capitals before small letters; equal names keep the order they
    // had.
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const Chosen& a, const Chosen& b) { return a.ref.name < b.ref.name; });
  } else if (s.sort == "record") {
    // Asked for: record order even where the records were named in another.
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const Chosen& a, const Chosen& b) { return a.ref.record < b.ref.record; });
  }
  return chosen;
}

void forEachChosen(Store& store, const ChosenFile& file, const std::vector<Chosen>& chosen,
                   const std::function<void(const Chosen&, const formats::Character&)>& each) {
  StoredReader reader(store.dataFile(), file.edition.format);
  std::vector<int> numbers;
  numbers.reserve(chosen.size());
  for (const Chosen& c : chosen) numbers.push_back(c.ref.record);
  // Pairs each record read with its Chosen, which relies on readRecords calling back once per
  // number in the order given.
  size_t at = 0;
  store.readRecords(numbers, [&](int n, std::string_view bytes) {
    const formats::Character* c = nullptr;
    // Only the decoding is guarded: a FormatError thrown by `each`, for instance by an export's
    // writer, must not be reported as a bad data file.
    try {
      c = &reader.character(bytes);
    } catch (const formats::FormatError& e) {
      throw Error(notADataFile(file, n, e));
    }
    each(chosen[at++], *c);
  });
}

}  // namespace roster

// The roster port over what the engine libraries offer today: the data file of the storage
// library (its lock, journal and fingerprints), the formats' typed character and writers, the
// JSON import reader and the PDF writer. Rolling gangs and sections is not offered yet: those
// calls answer NotAvailable.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "config/record.h"
#include "editions/field_table.h"
#include "engine/edition.h"
#include "engine_roster.h"
#include "formats/character.h"
#include "formats/json_paths.h"
#include "formats/json_stream.h"
#include "formats/writer.h"
#include "pdf/pdf_writer.h"
#include "platform/platform.h"
#include "storage/data_file.h"
#include "text/numbers.h"
#include "text/strings.h"
#include "text/utf8.h"

namespace korvaweb {

std::string_view outcomeName(Outcome o) {
  // In the order of Outcome.
  static constexpr std::string_view names[] = {
      "done", "refused", "changed", "replaced", "failed", "not-confirmed", "not-available"};
  return names[static_cast<size_t>(o)];
}

namespace {

// A fault of the file layer, as one line for the page.
struct FileFault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class FaultTrap : public platform::ErrorTrap {
 public:
  explicit FaultTrap(std::string name) : name_(std::move(name)) {}
  platform::Recovery HandleRuntimeError(int errorNumber, int) override {
    const int failure = errno;
    if (failure == EACCES || failure == EAGAIN || failure == EWOULDBLOCK)
      throw FileFault(name_ + " is in use by another program or cannot be opened; try again");
    throw FileFault(
        name_ + ": " +
        (failure ? std::string(std::strerror(failure)) : "fault " + std::to_string(errorNumber)));
  }

 private:
  std::string name_;
};

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  return text::lowerCase(a) == text::lowerCase(b);
}

const engine::Edition* editionNamed(std::string_view version) {
  for (const engine::Edition* e : engine::allEditions())
    if (e->format.version == version) return e;
  return nullptr;
}

// Letter case and the accents of Latin letters folded away, for search.
std::string folded(std::string_view utf8) {
  // U+00C0 to U+00FF by their base letters ('*' for the signs among them).
  static constexpr std::string_view latin1 =
      "aaaaaaaceeeeiiiidnooooo*ouuuuytsaaaaaaaceeeeiiiidnooooo*ouuuuyty";
  std::string out;
  out.reserve(utf8.size());
  for (std::string_view rest = utf8; !rest.empty();) {
    const text::Utf8Char c = text::readUtf8(rest);
    if (c.code < 128)
      out += static_cast<char>(std::tolower(static_cast<int>(c.code)));
    else if (c.code >= 0xC0 && c.code <= 0xFF)
      out += latin1[c.code - 0xC0];
    else
      out.append(rest.substr(0, c.length));
    rest.remove_prefix(std::max<size_t>(c.length, 1));
  }
  return out;
}

std::string numberText(const formats::Number& n) {
  return n ? std::to_string(*n) : std::string();
}

FieldValues valuesOf(const formats::Character& c) {
  FieldValues values;
  formats::forEachValue(c, [&](const editions::FieldEntry& entry, int, const auto& value) {
    if constexpr (std::is_same_v<std::decay_t<decltype(value)>, formats::Number>)
      values[std::string(entry.key)] = numberText(value);
    else
      values[std::string(entry.key)] = value;
  });
  return values;
}

// The character of `values` (a value missing is blank); a number that is no whole number is
// refused by setField before this is called, so it reads here as blank.
formats::Character characterOf(const FieldValues& values, const formats::FormatEdition& edition) {
  formats::Character c;
  c.edition = &edition;
  formats::forEachValue(c, [&](const editions::FieldEntry& entry, int, auto& value) {
    const auto it = values.find(entry.key);
    if (it == values.end()) return;
    if constexpr (std::is_same_v<std::decay_t<decltype(value)>, formats::Number>) {
      const std::string digits = text::trimBlanks(it->second);
      value = digits.empty() ? std::nullopt : text::digitsValue(digits, 9);
    } else {
      value = it->second;
    }
  });
  return c;
}

std::string jsonEntry(const formats::Character& c) {
  std::ostringstream out;
  formats::writeAll(formats::Format::Json, out, {c});
  return nlohmann::ordered_json::parse(out.str()).at(0).dump();
}

// One way into the data file: its own file service, trap and storage object. The writer is one
// of these; reads take one of a few more, so that they run beside each other and beside a
// write, under the data file's shared lock as another program's would.
struct Store {
  Store(const std::string& name, const engine::Edition& edition,
        const storage::StorageEdition& storage, const std::string& folder)
      : trap(name), plat(fileSystem, platform::systemClock()) {
    data.emplace(plat.files, edition.layout, storage, folder);
    plat.trap.install(&trap);
  }
  FaultTrap trap;
  platform::FileSystem fileSystem;
  platform::Platform plat;
  std::optional<storage::DataFile> data;
};

class EngineRoster : public RosterPort {
 public:
  EngineRoster(const DataFileChoice& choice, const engine::Edition& edition)
      : path_(choice.path), edition_(edition), storage_(edition.storage) {
    const std::filesystem::path p(choice.path);
    fileName_ = p.filename().string();
    // A data file of the user's own name has side files of its own name ("gang.dat":
    // "gang.jnl"), as every tool names them, so that two data files of a folder never share one.
    if (!sameIgnoringCase(fileName_, storage_.dataFile)) {
      const std::string stem = p.stem().string();
      sideNames_ = {stem + ".tmp", stem + ".bak", stem + ".jnl"};
      storage_.tempFile = sideNames_[0];
      storage_.backupFile = sideNames_[1];
      storage_.journalFile = sideNames_[2];
    }
    storage_.dataFile = fileName_;
    const std::string folder = p.parent_path().string();
    folder_ = folder.empty() ? "" : folder + "/";
    writer_ = newStore();
  }

  std::string fileName() const override { return fileName_; }
  std::string edition() const override { return std::string(edition_.format.version); }

  std::vector<std::string> roles() const override {
    std::vector<std::string> names;
    for (const generation::RoleEntry& r : edition_.generation.roles)
      if (r.letter != edition_.generation.retrieveLetter) names.emplace_back(r.name);
    return names;
  }

  std::vector<FieldInfo> fields() const override {
    std::vector<FieldInfo> out;
    const int column = edition_.layout.column;
    for (const editions::FieldEntry& entry : editions::kFieldTable) {
      const editions::InEdition& in = entry.in[column];
      if (entry.key.empty() || !in.inDocuments()) continue;
      FieldInfo info{std::string(entry.key), entry.type == editions::ValueType::Number, in.width,
                     "", std::string(in.fixed)};
      if (in.check.hasChoices()) {
        info.choices = editions::choicesInWords(in.check);
      } else if (info.number && in.width > 0) {
        const auto [low, high] = editions::numberRange(entry, in);
        info.choices = std::to_string(low) + " to " + std::to_string(high);
      }
      out.push_back(std::move(info));
    }
    return out;
  }

  std::uint64_t fingerprint() override {
    using Clock = std::chrono::steady_clock;
    std::lock_guard lock(statMutex_);
    const auto now = Clock::now();
    if (statTaken_ && now - statAt_ < std::chrono::milliseconds(200)) return statPrint_;
    struct stat st {};
    std::uint64_t print = 0;
    if (::stat(path_.c_str(), &st) == 0) {
      for (const std::uint64_t part :
           {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::uint64_t>(st.st_size),
            static_cast<std::uint64_t>(st.st_mtim.tv_sec) * 1000000000u +
                static_cast<std::uint64_t>(st.st_mtim.tv_nsec),
            static_cast<std::uint64_t>(st.st_ctim.tv_sec) * 1000000000u +
                static_cast<std::uint64_t>(st.st_ctim.tv_nsec)})
        print = (print ^ part) * 0x100000001b3ull;
    }
    statPrint_ = print;
    statAt_ = now;
    statTaken_ = true;
    return print;
  }

  RosterPage list(const RosterQuery& query) override {
    RosterPage page;
    std::lock_guard lock(rowsMutex_);
    try {
      Reader reader(*this);
      loadRows(reader.store());
    } catch (const std::exception& e) {
      page.outcome = Outcome::Failed;
      page.message = e.what();
      return page;
    }
    const std::string wanted = folded(text::trimBlanks(query.search));
    const std::string role = folded(text::trimBlanks(query.role));
    std::vector<const Row*> matching;
    for (const Row& row : rows_) {
      if (!role.empty() && folded(text::trimBlanks(row.row.role)) != role) continue;
      if (!wanted.empty() && row.searchText.find(wanted) == std::string::npos) continue;
      matching.push_back(&row);
    }
    auto keyOf = [&](const Row* r) -> const std::string& {
      return query.sort == RosterSort::Name ? r->nameKey : r->roleKey;
    };
    if (query.sort != RosterSort::Record)
      std::stable_sort(matching.begin(), matching.end(),
                       [&](const Row* a, const Row* b) { return keyOf(a) < keyOf(b); });
    if (query.descending) std::reverse(matching.begin(), matching.end());
    page.total = static_cast<int>(matching.size());
    page.records = static_cast<int>(rows_.size());
    const size_t from = static_cast<size_t>(std::clamp(query.offset, 0, page.total));
    const size_t to =
        std::min(matching.size(), from + static_cast<size_t>(std::max(query.limit, 0)));
    for (size_t i = from; i < to; ++i) page.rows.push_back(matching[i]->row);
    return page;
  }

  Sheet read(int record) override {
    return guarded<Sheet>([&] {
      Reader reader(*this);
      return readLocked(reader.store(), record);
    });
  }

  std::optional<FieldRefusal> setField(FieldValues& values, std::string_view key,
                                       std::string_view value) override {
    const editions::FieldEntry* entry = editions::findField(key);
    const std::string name(key);
    if (!entry) return FieldRefusal{name, "is not a field of the sheet"};
    const editions::InEdition& in = entry->in[edition_.layout.column];
    if (in.width == 0) return FieldRefusal{name, "is not stored in edition " + edition()};
    std::string text(value);
    if (const std::string_view control = formats::json_paths::firstControl(text); !control.empty())
      return FieldRefusal{name, "takes no control characters"};
    if (entry->type == editions::ValueType::Number) {
      text = text::trimBlanks(text);
      if (!text.empty()) {
        const auto n = text::digitsValue(text, static_cast<size_t>(in.width));
        const auto [low, high] = editions::numberRange(*entry, in);
        if (!n || *n < low || *n > high)
          return FieldRefusal{name, "takes " + std::to_string(low) + " to " + std::to_string(high) +
                                        " or a blank, not \"" + text + "\""};
        text = std::to_string(*n);
      }
    } else if (in.check.hasChoices()) {
      // Typed as capitals, as the sheet's editor types them.
      text = text::trimBlanks(text);
      for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    const std::optional<std::string> bytes = formats::toCodePage(text);
    if (!bytes) return FieldRefusal{name, "holds a character the sheet cannot show"};
    if (bytes->size() > static_cast<size_t>(in.width))
      return FieldRefusal{name, "takes at most " + std::to_string(in.width) + " characters"};
    if (in.check.hasChoices()) {
      std::string cell = *bytes;
      if (in.check.numeric) cell = std::string(in.width - cell.size(), ' ') + cell;
      if (!editions::sheetTakes(in.check, in.width, cell))
        return FieldRefusal{name, "takes " + editions::choicesInWords(in.check) +
                                      " or a blank, not \"" + text + "\""};
    } else if (editions::firstUntypedByte(*bytes) != std::string::npos) {
      return FieldRefusal{name, "holds a character the sheet cannot type"};
    }
    values[name] = text;
    return std::nullopt;
  }

  SaveResult save(const Identity& expected, const FieldValues& values, SaveMode mode) override {
    std::lock_guard lock(mutex_);
    return guarded<SaveResult>([&] {
      SaveResult result;
      storage::Position position;
      editions::WorkingRecord stored;
      FieldValues base;
      if (mode == SaveMode::Keep) {
        if (!holds(*writer_, expected, position, stored)) return conflict(*writer_, expected);
        base = valuesOf(formats::fromRecord(stored, edition_.format));
      }
      FieldValues merged = base;
      for (const auto& [key, text] : values) {
        const auto was = base.find(key);
        if (was != base.end() && was->second == text) continue;
        if (auto refusal = setField(merged, key, text)) result.refusals.push_back(*refusal);
      }
      if (!result.refusals.empty()) {
        result.outcome = Outcome::Refused;
        result.message = "Nothing saved: " + std::to_string(result.refusals.size()) +
                         (result.refusals.size() == 1 ? " value is" : " values are") + " not taken";
        return result;
      }
      editions::WorkingRecord record;
      formats::toRecord(characterOf(merged, edition_.format), record);
      int number = expected.record;
      if (mode == SaveMode::AsNew) {
        if (writer_->data->append({record}, number) == storage::Outcome::Full)
          return refused<SaveResult>("The data file is full: nothing saved");
      } else {
        const storage::Outcome wrote = writer_->data->write(position, record);
        if (wrote == storage::Outcome::Changed) return conflict(*writer_, expected);
        if (wrote == storage::Outcome::Full)
          return refused<SaveResult>("The data file is full: nothing saved");
      }
      wrote();
      result.saved = readLocked(*writer_, number);
      result.message = "Saved as record " + std::to_string(number);
      return result;
    });
  }

  GangPreview previewGang(const GangPlan&) override {
    return notAvailable<GangPreview>("Rolling a gang");
  }

  SaveResult saveGang(const std::vector<FieldValues>& characters) override {
    std::lock_guard lock(mutex_);
    return guarded<SaveResult>([&] {
      SaveResult result;
      std::vector<editions::WorkingRecord> records;
      for (size_t i = 0; i < characters.size(); ++i) {
        FieldValues taken;
        for (const auto& [key, text] : characters[i]) {
          if (auto refusal = setField(taken, key, text)) {
            refusal->key = std::to_string(i + 1) + "." + refusal->key;
            result.refusals.push_back(*refusal);
          }
        }
        formats::toRecord(characterOf(taken, edition_.format), records.emplace_back());
      }
      if (characters.empty()) return refused<SaveResult>("No characters to save");
      if (!result.refusals.empty()) {
        result.outcome = Outcome::Refused;
        result.message = "Nothing saved: some values are not taken";
        return result;
      }
      int first = 0;
      if (writer_->data->append(records, first) == storage::Outcome::Full)
        return refused<SaveResult>("The data file has no room for " +
                                   std::to_string(records.size()) + " more: nothing saved");
      result.message = "Saved as records " + std::to_string(first) + " to " +
                       std::to_string(first + static_cast<int>(records.size()) - 1);
      wrote();
      result.saved = readLocked(*writer_, first);
      return result;
    });
  }

  Sheet reroll(const Identity&, std::string_view, std::optional<std::uint64_t>) override {
    return notAvailable<Sheet>("Rolling a section again");
  }

  Result remove(const Identity& identity, std::string_view expectedName) override {
    std::lock_guard lock(mutex_);
    return guarded<Result>([&] {
      storage::Position position;
      editions::WorkingRecord stored;
      if (!holds(*writer_, identity, position, stored)) {
        const SaveResult c = conflict(*writer_, identity);
        return Result{c.outcome, c.message};
      }
      const std::string name = storedName(stored);
      if (name != text::trimBlanks(expectedName))
        return Result{Outcome::NotConfirmed, "Record " + std::to_string(identity.record) +
                                                 " holds \"" + name + "\": nothing deleted"};
      if (writer_->data->remove(position, identity.fingerprint) != storage::Outcome::Done) {
        const SaveResult c = conflict(*writer_, identity);
        return Result{c.outcome, c.message};
      }
      wrote();
      return Result{Outcome::Done, "Deleted \"" + name + "\"; the records after it moved up"};
    });
  }

  Download exportSelection(const std::vector<Identity>& selection, std::string_view format,
                           std::string_view layout) override {
    return guarded<Download>([&] {
      Reader reader(*this);
      const std::optional<formats::Format> f = formats::formatNamed(format);
      const std::optional<formats::Layout> l =
          formats::layoutNamed(layout.empty() ? "sheet" : layout);
      if (!f || !l || *f == formats::Format::Text || *f == formats::Format::Html)
        return refused<Download>("Downloads are JSON, CSV, Markdown or PDF");
      if (selection.empty()) return refused<Download>("Choose at least one character");
      std::vector<formats::Character> characters;
      for (const Identity& id : selection) {
        storage::Position position;
        editions::WorkingRecord stored;
        if (!holds(reader.store(), id, position, stored)) {
          Download d;
          const SaveResult c = conflict(reader.store(), id);
          d.outcome = c.outcome;
          d.message = c.message;
          return d;
        }
        characters.push_back(formats::fromRecord(stored, edition_.format));
      }
      Download d;
      std::ostringstream out;
      formats::WriterOptions options{*l, &formats::systemPaper()};
      std::unique_ptr<formats::Writer> writer = *f == formats::Format::Pdf
                                                    ? pdf::makePdfWriter(out, options)
                                                    : formats::makeWriter(*f, out, options);
      writer->begin();
      for (const formats::Character& c : characters) writer->write(c);
      writer->end();
      d.bytes = out.str();
      static constexpr std::pair<formats::Format, std::pair<const char*, const char*>> kinds[] = {
          {formats::Format::Json, {"application/json", "json"}},
          {formats::Format::Csv, {"text/csv; charset=utf-8", "csv"}},
          {formats::Format::Markdown, {"text/markdown; charset=utf-8", "md"}},
          {formats::Format::Pdf, {"application/pdf", "pdf"}},
      };
      for (const auto& [kind, type] : kinds)
        if (kind == *f) {
          d.contentType = type.first;
          d.fileName = std::string("characters.") + type.second;
        }
      return d;
    });
  }

  ImportResult importJson(const DocumentSource& document) override {
    std::lock_guard lock(mutex_);
    ImportResult result;
    std::vector<editions::WorkingRecord> records;
    try {
      const std::unique_ptr<std::istream> in = document();
      formats::readJsonEntries(
          *in, &edition_.format,
          [&](const formats::Character&, const editions::WorkingRecord& r) {
            records.push_back(r);
          },
          document);
    } catch (const formats::FormatError& e) {
      result.outcome = Outcome::Refused;
      std::istringstream lines(e.what());
      for (std::string line; std::getline(lines, line);) result.messages.push_back(line);
      result.messages.push_back("Nothing imported");
      return result;
    }
    if (records.empty()) {
      result.outcome = Outcome::Refused;
      result.messages.push_back("The document holds no characters: nothing imported");
      return result;
    }
    try {
      if (writer_->data->append(records, result.firstRecord) == storage::Outcome::Full) {
        result.outcome = Outcome::Refused;
        result.messages.push_back("The data file has no room for " +
                                  std::to_string(records.size()) + " more: nothing imported");
        return result;
      }
    } catch (const std::exception& e) {
      result.outcome = Outcome::Failed;
      result.messages.push_back(e.what());
      return result;
    }
    wrote();
    result.imported = static_cast<int>(records.size());
    result.messages.push_back("Imported " + std::to_string(result.imported) +
                              (result.imported == 1 ? " character" : " characters") +
                              " as records " + std::to_string(result.firstRecord) + " to " +
                              std::to_string(result.firstRecord + result.imported - 1));
    return result;
  }

 private:
  struct Row {
    RosterRow row;
    std::string searchText;  // folded
    std::string nameKey, roleKey;
  };

  template <class R>
  static R refused(std::string message) {
    R r;
    r.outcome = Outcome::Refused;
    r.message = std::move(message);
    return r;
  }

  template <class R>
  static R notAvailable(std::string what) {
    R r;
    r.outcome = Outcome::NotAvailable;
    r.message = what + " is not available in korvaweb yet";
    return r;
  }

  // Runs a call, turning a file fault or a record the formats cannot read into Failed.
  template <class R, class F>
  static R guarded(F&& f) {
    try {
      return f();
    } catch (const std::exception& e) {
      R r;
      r.outcome = Outcome::Failed;
      r.message = e.what();
      return r;
    }
  }

  std::string storedName(const editions::WorkingRecord& record) const {
    return text::trimBlanks(formats::fromCodePage(record[2]));
  }

  // Whether the record still has the identity's fingerprint; it is read into `stored` then.
  static bool holds(Store& store, const Identity& id, storage::Position& position,
                    editions::WorkingRecord& stored) {
    if (id.record < 1 || id.record > storage::kHighestRecord) return false;
    position.recordNumber = id.record;
    if (id.record > store.data->count()) return false;
    return store.data->readIf(position, stored, id.fingerprint);
  }

  // The record no longer has the identity's fingerprint: Changed when it holds the same
  // character (its name), with that version; Replaced when it holds another or none.
  SaveResult conflict(Store& store, const Identity& id) {
    SaveResult result;
    Sheet now =
        id.record >= 1 && id.record <= store.data->count() ? readLocked(store, id.record) : Sheet{};
    if (now.outcome == Outcome::Done && now.identity.name == id.name) {
      result.outcome = Outcome::Changed;
      result.message = "\"" + id.name + "\" was changed since it was read: nothing written";
      result.current = std::move(now);
    } else {
      result.outcome = Outcome::Replaced;
      result.message = "Record " + std::to_string(id.record) + " no longer holds \"" + id.name +
                       "\" (a deletion moved the records): nothing written";
    }
    return result;
  }

  Sheet readLocked(Store& store, int record) {
    Sheet sheet;
    if (record < 1 || record > store.data->count()) {
      sheet.outcome = Outcome::Replaced;
      sheet.message = "There is no record " + std::to_string(record);
      return sheet;
    }
    storage::Position position;
    position.recordNumber = record;
    editions::WorkingRecord stored;
    store.data->read(position, stored);
    const formats::Character c = formats::fromRecord(stored, edition_.format);
    sheet.identity = {record, storage::recordHash(position.recordImage), text::trimBlanks(c.name)};
    sheet.values = valuesOf(c);
    sheet.json = jsonEntry(c);
    return sheet;
  }

  // The rows of every record, read again only when the file may have changed.
  void loadRows(Store& store) {
    const std::uint64_t print = fingerprint();
    if (rowsLoaded_ && print == rowsPrint_) return;
    const int count = store.data->count();
    const editions::RecordLayout& layout = edition_.layout;
    std::vector<Row> rows;
    rows.reserve(static_cast<size_t>(count));
    if (count > 0) {
      platform::RandomFile file(store.plat.files, store.data->dataName(), layout.recordLength,
                                platform::RandomFile::Lock::Shared);
      const int held = std::min(file.recordCount(), storage::kHighestRecord);
      const std::string bytes =
          file.readAt(0, static_cast<size_t>(held) * static_cast<size_t>(layout.recordLength));
      editions::WorkingRecord record;
      for (int n = 1; n <= held; ++n) {
        const std::string_view image(
            bytes.data() + static_cast<size_t>(n - 1) * layout.recordLength,
            static_cast<size_t>(layout.recordLength));
        for (int f = 1; f <= 100; ++f)
          record[f] = layout.fields[f].width
                          ? std::string(image.substr(static_cast<size_t>(layout.fields[f].offset),
                                                     static_cast<size_t>(layout.fields[f].width)))
                          : std::string();
        rows.push_back(rowOf(n, record, storage::recordHash(image)));
      }
    }
    rows_ = std::move(rows);
    rowsPrint_ = print;
    rowsLoaded_ = true;
  }

  Row rowOf(int number, const editions::WorkingRecord& record, std::uint64_t hash) const {
    Row row;
    formats::Character c;
    try {
      c = formats::fromRecord(record, edition_.format);
    } catch (const formats::FormatError&) {
      // A number field the formats cannot read: the row still shows its texts.
      c.name = formats::fromCodePage(record[2]);
      c.role = formats::fromCodePage(record[3]);
    }
    row.row.identity = {number, hash, text::trimBlanks(c.name)};
    row.row.role = text::trimBlanks(c.role);
    for (const std::string& line : c.notes)
      if (const std::string t = text::trimBlanks(line); !t.empty()) {
        row.row.notes = t;
        break;
      }
    std::string all = c.name + "\n" + c.role + "\n" + c.weapon;
    for (const std::string& line : c.notes) all += "\n" + line;
    formats::forEachValue(c, [&](const editions::FieldEntry& entry, int, const auto& value) {
      if constexpr (!std::is_same_v<std::decay_t<decltype(value)>, formats::Number>)
        if (entry.key.starts_with("cyberware.")) all += "\n" + value;
    });
    row.searchText = folded(all);
    row.nameKey = folded(row.row.identity.name);
    row.roleKey = folded(row.row.role) + "\n" + row.nameKey;
    return row;
  }

  // After a write of this program: the file's status is taken anew at the next ask, so that
  // the roster never shows rows from before it.
  void wrote() {
    std::lock_guard lock(statMutex_);
    statTaken_ = false;
  }

  std::unique_ptr<Store> newStore() const {
    return std::make_unique<Store>(fileName_, edition_, storage_, folder_);
  }

  // A store for reading, taken from the idle ones (or made) and given back after.
  class Reader {
   public:
    explicit Reader(EngineRoster& roster) : roster_(roster) {
      std::lock_guard lock(roster_.idleMutex_);
      if (roster_.idle_.empty()) {
        store_ = roster_.newStore();
      } else {
        store_ = std::move(roster_.idle_.back());
        roster_.idle_.pop_back();
      }
    }
    ~Reader() {
      std::lock_guard lock(roster_.idleMutex_);
      roster_.idle_.push_back(std::move(store_));
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    Store& store() { return *store_; }

   private:
    EngineRoster& roster_;
    std::unique_ptr<Store> store_;
  };

  std::string path_;
  const engine::Edition& edition_;
  storage::StorageEdition storage_;
  std::string fileName_, folder_;
  std::array<std::string, 3> sideNames_;

  std::mutex mutex_;  // one change of the data file at a time, through the writer
  std::unique_ptr<Store> writer_;
  std::mutex idleMutex_;
  std::vector<std::unique_ptr<Store>> idle_;

  std::mutex rowsMutex_;  // the roster's rows, read again when the file changed
  std::vector<Row> rows_;
  std::uint64_t rowsPrint_ = 0;
  bool rowsLoaded_ = false;

  std::mutex statMutex_;
  std::chrono::steady_clock::time_point statAt_;
  std::uint64_t statPrint_ = 0;
  bool statTaken_ = false;
};

// The folder of the data drive that "Korva.cfg" here names; "" for none.
std::string dataDriveFolder() {
  std::ifstream in(std::string(config::kFileName), std::ios::binary);
  if (!in) return "";
  // The record as far as the file holds it, blanks after; a file too short for the colours
  // has none.
  std::string record(static_cast<size_t>(config::kRecordLength), ' ');
  in.read(record.data(), static_cast<std::streamsize>(record.size()));
  const std::string drive = config::decode(record, in.gcount() >= config::kColourBytes).dataPath;
  if (drive.empty()) return "";
  const platform::DriveMap drives = platform::drivesFromEnvironment();
  const auto it = drives.find(drive[0]);
  if (it == drives.end())
    throw StartError("the data drive " + drive.substr(0, 1) + " of Korva.cfg has no folder: set " +
                     "KORVA_DRIVE_" + drive.substr(0, 1) + " to the folder of the data files");
  return it->second;
}

}  // namespace

DataFileChoice chooseDataFile(const std::string& given, const std::string& edition) {
  DataFileChoice choice;
  if (!edition.empty()) {
    if (!editionNamed(edition)) throw StartError("--edition takes 2.0 or 1.0, not " + edition);
    choice.edition = edition;
  }
  if (choice.edition.empty() && !given.empty()) {
    const std::string name = std::filesystem::path(given).filename().string();
    for (const engine::Edition* e : engine::allEditions())
      if (sameIgnoringCase(name, e->storage.dataFile))
        choice.edition = std::string(e->format.version);
  }
  if (choice.edition.empty()) choice.edition = "2.0";
  if (!given.empty()) {
    choice.path = given;
  } else {
    const std::string folder = dataDriveFolder();
    const std::string name(editionNamed(choice.edition)->storage.dataFile);
    choice.path = folder.empty() ? name : (std::filesystem::path(folder) / name).string();
  }
  std::error_code ec;
  if (std::filesystem::is_directory(choice.path, ec))
    throw StartError(choice.path + " is a folder, not a data file");
  return choice;
}

std::unique_ptr<RosterPort> makeEngineRoster(const DataFileChoice& choice) {
  const engine::Edition* edition = editionNamed(choice.edition);
  if (!edition) throw StartError("no edition " + choice.edition);
  return std::make_unique<EngineRoster>(choice, *edition);
}

}  // namespace korvaweb

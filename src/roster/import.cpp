// The import: every entry checked first and nothing written when one is wrong; then the
// characters appended under one journal, in batches from the packed copy kept meanwhile.
#include "roster/import.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <type_traits>
#include <vector>

#include "formats/json_stream.h"
#include "roster/generate.h"
#include "roster/selection.h"
#include "roster/store.h"
#include "storage/data_file.h"

namespace roster {
namespace {

// A fingerprint of every value of a character, two independent 64-bit hashes of the text that
// generate's duplicate check compares: equal characters have equal fingerprints, and two
// different ones sharing a fingerprint is beyond any file's reach.
struct Fingerprint {
  std::uint64_t a = 14695981039346656037ULL, b = 0x9E3779B97F4A7C15ULL;
  void add(std::string_view text) {
    for (const unsigned char c : text) {
      a = (a ^ c) * 1099511628211ULL;
      b = (b + c) * 0xFF51AFD7ED558CCDULL;
      b ^= b >> 29;
    }
  }
  auto operator<=>(const Fingerprint&) const = default;
};

Fingerprint fingerprintOf(const formats::Character& c) {
  Fingerprint f;
  formats::forEachValue(c, [&](const editions::FieldEntry&, int field, const auto& value) {
    if (field == 0) return;
    if constexpr (std::is_same_v<std::decay_t<decltype(value)>, formats::Number>)
      f.add(value ? std::to_string(*value) : "-");
    else
      f.add(value);
    f.add("\x1f");
  });
  return f;
}

// The stored characters by fingerprint, and which of them the file to import holds again.
class StoredCharacters {
 public:
  void add(const formats::Character& c, int record) { all_.push_back({fingerprintOf(c), record}); }
  void sort() { std::sort(all_.begin(), all_.end()); }
  bool empty() const { return all_.empty(); }
  void look(const formats::Character& c) {
    const Fingerprint f = fingerprintOf(c);
    auto it = std::lower_bound(all_.begin(), all_.end(), Entry{f, 0});
    for (; it != all_.end() && it->fingerprint == f; ++it) same_.push_back(it->record);
  }
  // The records found again, in file order, each once.
  std::vector<int> same() {
    std::sort(same_.begin(), same_.end());
    same_.erase(std::unique(same_.begin(), same_.end()), same_.end());
    return same_;
  }

 private:
  struct Entry {
    Fingerprint fingerprint;
    int record;
    auto operator<=>(const Entry&) const = default;
  };
  std::vector<Entry> all_;
  std::vector<int> same_;
};

// Records kept with their runs of blanks packed: each record is pieces of a count of blanks
// and a count of bytes (a byte each, 0 to 255), the bytes after them.
class PackedRecords {
 public:
  void add(std::string_view record) {
    if (chunks_.empty() || chunks_.back().size() > kChunk) {
      chunks_.emplace_back();
      chunks_.back().reserve(kChunk + 2 * record.size() + 2);
    }
    std::string& out = chunks_.back();
    const size_t start = out.size();
    out.resize(start + 2 * record.size() + 2);  // room for the worst case
    char* to = out.data() + start;
    const char* at = record.data();
    const char* const end = at + record.size();
    while (at != end) {
      const char* blanks = at;
      while (at != end && *at == ' ' && at - blanks < 255) ++at;
      const char* bytes = at;
      // Up to the next run of three blanks: shorter runs are cheaper as bytes.
      while (at != end && at - bytes < 255 &&
             !(at[0] == ' ' && end - at >= 3 && at[1] == ' ' && at[2] == ' '))
        ++at;
      *to++ = static_cast<char>(bytes - blanks);
      *to++ = static_cast<char>(at - bytes);
      std::memcpy(to, bytes, static_cast<size_t>(at - bytes));
      to += at - bytes;
    }
    out.resize(static_cast<size_t>(to - out.data()));
  }
  // The next `count` records of `length` bytes each, appended to `bytes`.
  void take(std::string& bytes, int count, size_t length) {
    const size_t start = bytes.size();
    bytes.resize(start + static_cast<size_t>(count) * length);
    char* to = bytes.data() + start;
    char* const end = bytes.data() + bytes.size();
    while (to != end) {
      if (at_ == chunks_[chunk_].size()) {
        // What was handed over is no longer needed.
        std::string().swap(chunks_[chunk_]);
        ++chunk_;
        at_ = 0;
      }
      const char* in = chunks_[chunk_].data() + at_;
      const auto blanks = static_cast<unsigned char>(in[0]);
      const auto kept = static_cast<unsigned char>(in[1]);
      std::memset(to, ' ', blanks);
      std::memcpy(to + blanks, in + 2, kept);
      to += blanks + kept;
      at_ += 2 + kept;
    }
  }

 private:
  static constexpr size_t kChunk = 1 << 20;
  std::vector<std::string> chunks_;
  size_t chunk_ = 0, at_ = 0;
};

}  // namespace

ImportResult importJson(const ImportRequest& request, Notice notice) {
  const ChosenFile file = chooseFile(request.file);
  const std::string& dataPath = file.path;
  const Edition& edition = file.edition;
  const std::string& jsonFile = request.jsonFile;
  const bool allowDuplicates = request.allowDuplicates;
  // "-" is standard input, read once.
  const bool standardInput = jsonFile == "-";
  std::ifstream opened;
  if (!standardInput) {
    std::error_code ec;
    if (std::filesystem::is_directory(jsonFile, ec))
      throw Error(jsonFile + " is a folder, not a JSON file");
    opened.open(jsonFile, std::ios::binary);
    if (!opened) {
      if (!std::filesystem::exists(jsonFile, ec)) throw Error(jsonFile + " does not exist");
      throw Error("cannot read " + jsonFile);
    }
  }
  std::istream& in = standardInput ? std::cin : opened;
  Store store(dataPath, edition);
  // A refusal (a fault of the JSON file, too many characters) leaves no data file it made.
  const bool existed = store.dataFile().exists();
  try {
    const editions::RecordLayout& layout = edition.layout;
    // The stored characters are looked at before the file is read, so that each entry is
    // compared as it comes; what goes wrong there is told after the file's own faults.
    StoredCharacters stored;
    std::string noticed;
    std::exception_ptr storedFault;
    if (!allowDuplicates) {
      try {
        StoredReader reader(store.dataFile(), edition.format);
        store.scanRecords(
            [&](int n, std::string_view bytes) {
              try {
                stored.add(reader.character(bytes), n);
              } catch (const formats::FormatError&) {
                // A record that does not decode is no duplicate of anything.
              }
            },
            &noticed);
        stored.sort();
      } catch (const Error&) {
        storedFault = std::current_exception();
      }
    }

    PackedRecords packed;
    long long count = 0;
    std::string record;
    // A pipe or a terminal is read once only.
    const bool twice = !standardInput && [&] {
      struct stat st {};
      return ::stat(jsonFile.c_str(), &st) == 0 && !S_ISFIFO(st.st_mode) && !S_ISSOCK(st.st_mode) &&
             !S_ISCHR(st.st_mode);
    }();
    try {
      formats::readJsonEntries(
          in, &edition.format,
          [&](const formats::Character&, const editions::WorkingRecord& fields) {
            ++count;
            if (!stored.empty()) stored.look(formats::fromRecord(fields, edition.format));
            // More than a data file holds is refused below; only their number matters.
            if (count > storage::kHighestRecord) return;
            record.assign(static_cast<size_t>(layout.recordLength), ' ');
            for (int k = 1; k <= 100; ++k) {
              const int width = layout.width(k);
              if (width == 0) continue;
              // Cut or blank-filled to its width, as the storage library writes a field.
              const std::string& text = fields[k];
              std::memcpy(record.data() + layout.fields[k].offset, text.data(),
                          std::min(text.size(), static_cast<size_t>(width)));
            }
            packed.add(record);
          },
          [&]() -> std::unique_ptr<std::istream> {
            if (!twice) return nullptr;
            auto again = std::make_unique<std::ifstream>(jsonFile, std::ios::binary);
            if (!*again) return nullptr;
            return again;
          });
    } catch (const formats::FormatError& e) {
      throw Error((standardInput ? std::string("standard input") : jsonFile) + ": " + e.what());
    } catch (const std::ios_base::failure& e) {
      // A read that fails midway (an unreadable file, a device) is a fault, not the file's end.
      std::string why = e.what();
      why = why.substr(why.rfind(": ") == std::string::npos ? 0 : why.rfind(": ") + 2);
      if (!why.empty())
        why[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(why[0])));
      throw Error("cannot read " + (standardInput ? std::string("standard input") : jsonFile) +
                  ": " + why);
    }
    ImportResult result;
    if (count == 0) return result;
    store.count();  // refuses a file that is not whole records of the edition
    if (storedFault) std::rethrow_exception(storedFault);
    if (!noticed.empty() && notice) notice(noticed);
    if (const std::vector<int> same = stored.same(); !same.empty())
      duplicatesFound(dataPath, same, "import");
    const size_t length = static_cast<size_t>(layout.recordLength);
    const int first = store.append(
        count, [&](std::string& bytes, int records) { packed.take(bytes, records, length); },
        &result.confirmed);
    result.count = count;
    result.first = first;
    result.path = dataPath;
    return result;
  } catch (...) {
    store.dataFile().removeIfMadeEmpty(existed);
    throw;
  }
}

}  // namespace roster

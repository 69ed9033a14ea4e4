// Batches: the plan, the run and the save.
#include "roster/generate.h"

#include <algorithm>
#include <thread>
#include <unordered_map>

#include "roster/batch.h"
#include "roster/error.h"
#include "roster/numbers.h"
#include "roster/store.h"
#include "text/strings.h"

namespace roster {
namespace {

// Runs of this many characters or more are rolled on several threads, at most this many.
constexpr long long kThreadsFrom = 2048;
constexpr unsigned kMostThreads = 16;

// Record i belongs to character i, so the characters are stored in the order they were rolled.
std::vector<editions::WorkingRecord> recordsOf(const std::vector<formats::Character>& all) {
  std::vector<editions::WorkingRecord> records(all.size());
  for (size_t i = 0; i < all.size(); ++i) formats::toRecord(all[i], records[i]);
  return records;
}

// Every value of a character in one text, for finding the same character twice.
std::string valuesKey(const formats::Character& c) {
  // Two characters count as the same when their keys are equal. Field 0 is left out, so a
  // difference there does not tell them apart. A blank number is written "-", which keeps it
  // distinct from 0, and the separator after each value keeps "1", "23" from reading like "12",
  // "3".
  std::string key;
  formats::forEachValue(c, [&](const editions::FieldEntry&, int field, const auto& value) {
    if (field == 0) return;
    if constexpr (std::is_same_v<std::decay_t<decltype(value)>, formats::Number>)
      key += value ? std::to_string(*value) : "-";
    else
      key += value;
    key += '\x1f';
  });
  return key;
}

}  // namespace

// Without counts the roles take turns: with two roles, index 5 gives 5 % 2 = 1, the second. With
// counts each role fills a block: for solo=2 and cop=3, index 3 is past the first block, becomes
// 1, and falls in the second, cop. No roles at all gives nullptr, and an index past the total
// gives the last role.
const generation::RoleEntry* RolePlan::roleAt(long long index) const {
  if (roles.empty()) return nullptr;
  if (counts.empty())
    return roles[static_cast<size_t>(index % static_cast<long long>(roles.size()))];
  for (size_t i = 0; i < roles.size(); ++i) {
    if (index < counts[i]) return roles[i];
    index -= counts[i];
  }
  return roles.back();
}

RolePlan planRoles(const Edition& e, const std::vector<std::string>& roles, long long count) {
  RolePlan plan;
  for (const std::string& given : roles) {
    const size_t equals = given.find('=');
    const std::string name = given.substr(0, equals);
    const generation::RoleEntry* role = findRole(e, name);
    if (!role) {
      std::vector<std::string> names;
      for (const generation::RoleEntry* r : rolesOf(e)) names.emplace_back(r->name);
      const std::string close = text::closestWord(name, names);
      throw Error("unknown role \"" + name + "\"" +
                  (close.empty() ? "" : " (did you mean \"" + close + "\"?)") +
                  "; the roles of edition " + std::string(e.format.version) + " are " +
                  roleNames(e));
    }
    // Roles and counts grow side by side, so counts[i] belongs to roles[i] only if every role has
    // a count. The size check after the loop enforces this.
    plan.roles.push_back(role);
    if (equals == std::string::npos) continue;
    const std::string number = given.substr(equals + 1);
    const bool negative = number.starts_with("-") && allDigits(number.substr(1));
    // The order of the tests matters: std::stoll is reached only by a number of at most 8
    // characters, which cannot overflow it. Zero and negative numbers pass the digit test and are
    // refused by the last one.
    if ((!allDigits(number) && !negative) || number.size() > 8 || std::stoll(number) < 1)
      throw Error("--role " + given + ": a count per role is a whole number of 1 or more");
    plan.counts.push_back(std::stoll(number));
  }
  if (!plan.counts.empty()) {
    if (plan.counts.size() != plan.roles.size())
      throw Error("give every --role a count (--role solo=3) or none");
    // A count of 1 is let through beside counts per role and has no effect: solo=3 with a count of
    // 1 gives a total of 3.
    if (count != 1) throw Error("--count and counts per role (--role solo=3) do not go together");
    for (long long n : plan.counts) plan.total += n;
  } else {
    plan.total = count;
  }
  return plan;
}

// Both ways of rolling in run, one by one and on threads, finish a character here, so pins and
// notes are put in by the same steps in the same order.
void finishGenerated(formats::Character& c, const std::vector<Pin>& pins,
                     const std::vector<std::string>& notes) {
  applyPins(c, pins);
  addNotes(c, notes);
}

// Always throws, so it is called only with at least one record in `same`. The list stops at 20
// numbers: 23 matches show 20 and " and 3 more".
void duplicatesFound(const std::string& path, const std::vector<int>& same,
                     const std::string& verb) {
  std::string list;
  for (size_t i = 0; i < same.size() && i < 20; ++i)
    list += (i ? ", " : "") + std::to_string(same[i]);
  if (same.size() > 20) list += " and " + std::to_string(same.size() - 20) + " more";
  throw Error(path + " already holds " +
              (same.size() == 1 ? "this character" : "these characters") + ", as record" +
              (same.size() == 1 ? " " : "s ") + list + "; give --allow-duplicates to " + verb +
              " them again");
}

// Both sides are compared as decoded from records, so whatever the record form does to a value it
// does to both. Equal characters within the new batch share one key and are not reported; only
// matches with stored records are.
void checkDuplicates(Store& store, const Edition& edition,
                     const std::vector<editions::WorkingRecord>& records, const std::string& verb) {
  std::unordered_map<std::string, int> adding;
  for (const editions::WorkingRecord& r : records)
    adding.emplace(valuesKey(formats::fromRecord(r, edition.format)), 0);
  std::vector<int> same;
  store.forEachRecord([&](int n, const editions::WorkingRecord& fields) {
    try {
      if (adding.contains(valuesKey(formats::fromRecord(fields, edition.format))))
        same.push_back(n);
    } catch (const formats::FormatError&) {
      // A record that does not decode is reported by the request's own reading.
    }
  });
  if (!same.empty()) duplicatesFound(store.path(), same, verb);
}

// The whole request is checked here, so that run starts with a valid plan, parsed pins and, for a
// save, an open store. An Error thrown here means that nothing was rolled.
Generation::Generation(const GenerateRequest& o, Notice notice)
    : request_(o), edition_(editionOrFail(o.edition)) {
  if (o.count < 1 || o.count > kMostCharacters)
    throw Error("--count must be 1 to " + std::to_string(kMostCharacters) + ", not " +
                std::to_string(o.count));
  // The count was checked above, but counts per role add up to a total of their own, which needs
  // the same limit.
  plan_ = planRoles(edition_, o.roles, o.count);
  if (plan_.total > kMostCharacters)
    throw Error("the counts per role come to " + std::to_string(plan_.total) + "; at most " +
                std::to_string(kMostCharacters) + " characters are rolled at once");
  pins_ = parsePins(o.pins, edition_.format);
  format_ = formatFor(o.out);
  checkOutputFolder(o.out);
  if (o.save) {
    if (const std::string kind = formatOfName(*o.save); !kind.empty())
      throw Error("--save " + *o.save + " names a " + kind +
                  " file, not a data file; write it with --output " + *o.save +
                  " (--save alone stores the characters in the data file)");
    // The file need not exist yet, since mustExist keeps its default of false.
    saveTo_.emplace(chooseFile({o.edition, *o.save, o.data}));
    if (&saveTo_->edition != &edition_)
      throw Error(saveTo_->path + " is not a data file of edition " + o.edition);
    // The file is checked (its size, its lock, its room) before anything is rolled.
    store_ = std::make_unique<Store>(saveTo_->path, edition_, std::move(notice));
    store_->checkRoom(plan_.total);
  }
}

// Defaulted here, where Store is a complete type, which destroying store_ requires.
Generation::~Generation() = default;

// Without a save, characters are written as they are rolled. With one, the whole batch is held in
// memory first, because the duplicate check and the single append need all of it.
GenerateResult Generation::run(std::uint64_t seed, std::ostream& standard,
                               const ProgressStart& progressStart) {
  const GenerateRequest& o = request_;
  const long long count = plan_.total;
  Batch batch(edition_, seed, o.named);
  // Without pins or notes there is nothing to finish.
  const bool finish = !pins_.empty() || !o.notes.empty();
  // batch.next is given no index, so the loops call this with i rising one at a time from 0; the
  // index only picks the role.
  auto make = [&](long long i, formats::Character& c) {
    batch.next(plan_.roleAt(i), c);
    if (finish) finishGenerated(c, pins_, o.notes);
  };

  Output output(o.out.output, standard);
  GenerateResult result;
  result.count = count;
  if (!saveTo_) {
    auto writer = writerFor(format_, output.stream(), o.out);
    const auto progress = startProgress(progressStart, "generate", count, o.out, format_);
    writer->begin();
    const unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when it cannot tell; the test for more than 2 then chooses
    // the plain loop and also keeps the unsigned cores - 2 from wrapping. With 8 cores 6 threads
    // are asked for, with 32 the limit of 16.
    if (writer->makesPieces() && count >= kThreadsFrom && cores > 2) {
      // The planning and the taking of the texts have a core each; the rest roll and write.
      batch.writeOnThreads(
          count, 0, [&](long long i) { return plan_.roleAt(i); },
          [&](formats::Character& c) {
            if (finish) finishGenerated(c, pins_, o.notes);
          },
          *writer, [&] { progress->step(); }, std::min(cores - 2, kMostThreads));
    } else {
      // Each character is written before the next is rolled into the same storage.
      formats::Character c;
      for (long long i = 0; i < count; ++i) {
        make(i, c);
        writer->write(c);
        progress->step();
      }
    }
    writer->end();
    output.commit();
    return result;
  }
  std::vector<formats::Character> all;
  {
    // The block ends the progress display before the duplicate check and the save begin.
    const auto progress = startProgress(progressStart, "generate", count, o.out, format_);
    for (long long i = 0; i < count; ++i) {
      // The new element is filled through its reference before the next emplace_back, which may
      // move the elements and leave that reference dangling.
      make(i, all.emplace_back());
      progress->step();
    }
  }
  const std::vector<editions::WorkingRecord> records = recordsOf(all);
  if (!o.allowDuplicates) checkDuplicates(*store_, edition_, records, "save");
  result.savedTo = saveTo_->path;
  if (o.out.output.empty()) {
    // What reaches the stream cannot be taken back: the characters are stored first, so that a
    // refused save shows nothing.
    result.firstSaved = store_->append(records, &result.confirmed);
    writeEvery(format_, output.stream(), all, o.out);
    try {
      // The characters are already stored at this point, so the error must say so; otherwise a
      // user would take the run as failed and save them a second time.
      output.commit();
    } catch (const Error& e) {
      throw Error(std::string(e.what()) + "; the " + std::to_string(all.size()) +
                  " characters were saved in " + saveTo_->path);
    }
  } else {
    // The file is complete before anything is stored and put in place after, so a failure of
    // either leaves both as they were.
    writeEvery(format_, output.stream(), all, o.out);
    output.finish();
    result.firstSaved = store_->append(records, &result.confirmed);
    output.commit();
  }
  return result;
}

}  // namespace roster

// A stored character's identity across writes: a change reads characters with their record
// number, fingerprint and name, and a write or a deletion afterwards is done only while the
// record still holds them; a record edited since is Changed, one holding another character
// (a deletion before it moved the records) or none is Replaced, and neither is overwritten.
#include <gtest/gtest.h>

#include "roster/changes.h"
#include "roster_fixture.h"

namespace {

using roster::Outcome;
using roster::Roster;
using roster::StoredCharacter;

struct Gang {
  testing_support::TempDir dir;
  std::string path = dir.file("Kornpc02.dat");
  Gang() { roster_test::saveBatch(path, 5, 4); }
  roster::FileRequest file() const { return {"", path}; }
};

// Record `n` chosen alone by a roster of its own.
StoredCharacter chosen(Roster& roster, int n) {
  return roster.choose({{std::to_string(n)}, "", "", ""}).front();
}

// The edit `age=N` of the held character, as `roster` writes it.
roster::WriteResult setAge(Roster& roster, StoredCharacter& held, const std::string& age) {
  const auto pins = roster::parsePins({"age=" + age}, roster.edition().format);
  return roster.edit(held, pins, {}, false).written;
}

TEST(Identity, ACharacterAsReadCarriesItsRecordFingerprintAndName) {
  Gang gang;
  Roster roster(gang.file());
  const std::vector<std::string> records = roster_test::recordsOf(gang.path);
  for (const StoredCharacter& s : roster.choose({{"3", "1"}, "", "", ""})) {
    SCOPED_TRACE(s.ref.record);
    EXPECT_EQ(s.ref.fingerprint,
              storage::recordHash(records[static_cast<size_t>(s.ref.record - 1)]));
    EXPECT_EQ(s.ref.name, s.character.name);
    EXPECT_FALSE(s.ref.name.empty());
  }
}

TEST(Identity, AWriteIsDoneOnlyWhileTheRecordHoldsWhatWasRead) {
  const struct Case {
    const char* what;
    int held;                       // the record read first
    void (*meanwhile)(Gang& gang);  // what another program does before the write
    Outcome outcome;
  } cases[] = {
      {"nothing meanwhile", 2, [](Gang&) {}, Outcome::Done},
      {"the same character edited meanwhile", 2,
       [](Gang& g) {
         Roster other(g.file());
         StoredCharacter s = chosen(other, 2);
         ASSERT_EQ(setAge(other, s, "44").outcome, Outcome::Done);
       },
       Outcome::Changed},
      {"a record before it deleted: another character stands there", 2,
       [](Gang& g) {
         Roster other(g.file());
         int left = 0;
         ASSERT_EQ(other.remove({chosen(other, 1)}, left).outcome, Outcome::Done);
       },
       Outcome::Replaced},
      {"the last record deleted: none stands there", 4,
       [](Gang& g) {
         Roster other(g.file());
         int left = 0;
         ASSERT_EQ(other.remove({chosen(other, 4)}, left).outcome, Outcome::Done);
       },
       Outcome::Replaced},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Gang gang;
    Roster roster(gang.file());
    StoredCharacter held = chosen(roster, c.held);
    c.meanwhile(gang);
    const std::vector<std::string> before = roster_test::recordsOf(gang.path);
    const roster::WriteResult written = setAge(roster, held, "30");
    EXPECT_EQ(written.outcome, c.outcome) << written.message;
    const std::vector<std::string> after = roster_test::recordsOf(gang.path);
    if (c.outcome == Outcome::Done) {
      EXPECT_EQ(written.message, "");
      EXPECT_EQ(chosen(roster, c.held).character.age, 30);
      continue;
    }
    EXPECT_EQ(after, before) << "nothing is overwritten";
    EXPECT_NE(written.message.find("record " + std::to_string(c.held)), std::string::npos)
        << written.message;
  }
}

TEST(Identity, ACharacterIsReadAgainByItsIdentityOnlyWhileItsRecordHoldsIt) {
  Gang gang;
  Roster roster(gang.file());
  const StoredCharacter two = chosen(roster, 2), four = chosen(roster, 4);
  StoredCharacter again;
  ASSERT_TRUE(roster.reread(two.ref, again));
  EXPECT_EQ(again.ref, two.ref);
  EXPECT_EQ(again.fields, two.fields);
  EXPECT_EQ(again.character.name, two.character.name);
  // What reread gives is written as what choose gives.
  EXPECT_EQ(setAge(roster, again, "31").outcome, Outcome::Done);
  EXPECT_FALSE(roster.reread(two.ref, again)) << "edited since";
  EXPECT_EQ(roster.identify(two.ref), Outcome::Changed);
  int left = 0;
  ASSERT_EQ(roster.remove({chosen(roster, 1)}, left).outcome, Outcome::Done);
  EXPECT_FALSE(roster.reread(four.ref, again)) << "past the file now";
  EXPECT_FALSE(roster.reread({0, four.ref.fingerprint, four.ref.name}, again));
}

TEST(Identity, ADeletionOfCharactersReadBeforeIsRefusedWhenOneOfThemMoved) {
  Gang gang;
  Roster roster(gang.file());
  const std::vector<StoredCharacter> held = roster.choose({{"2", "3"}, "", "", ""});
  {
    Roster other(gang.file());
    int left = 0;
    ASSERT_EQ(other.remove({chosen(other, 1)}, left).outcome, Outcome::Done);
    ASSERT_EQ(left, 3);
  }
  const std::vector<std::string> before = roster_test::recordsOf(gang.path);
  int left = -1;
  const roster::WriteResult removed = roster.remove(held, left);
  EXPECT_EQ(removed.outcome, Outcome::Replaced);
  EXPECT_NE(removed.message.find("nothing deleted"), std::string::npos) << removed.message;
  EXPECT_EQ(roster_test::recordsOf(gang.path), before);
}

}  // namespace

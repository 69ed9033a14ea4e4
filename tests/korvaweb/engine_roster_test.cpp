// The routes over the engine's roster on a real data file: the roster's search and filter, a
// sheet read and saved field by field, the refusals, a stale or replaced record, a deletion
// guarded by the name, downloads and import; what a request does not touch stays byte for
// byte as it was.
#include "engine_roster.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "editions/record_layout.h"
#include "formats/character.h"
#include "platform/platform.h"
#include "storage/data_file.h"
#include "web_fixture.h"

namespace korvaweb_test {
namespace {

namespace fs = std::filesystem;

// The current values equal the statistics, all 5, so a test that stores another number can tell
// its own change from the starting state. Weapon and cyberware are the same for everyone, which is
// why a search for "rippers" finds all four characters.
formats::Character person(std::string name, std::string role, std::string note = "") {
  formats::Character c;
  c.name = std::move(name);
  c.role = std::move(role);
  c.sex = "M";
  c.age = 26;
  for (auto& s : c.stats) s = 5;
  for (auto& s : c.current) s = 5;
  c.weapon = ".45";
  c.optionware[0] = "Rippers";
  c.notes[0] = std::move(note);
  return c;
}

// Builds a data file of four characters, then starts a server over it. The tests address the
// characters by record number: 1 Reginald Mälzer, 2 Kirk Sosa, 3 Lisa Trub, 4 Brick. The folder
// carries the process id and the test name, so tests running side by side do not share a file.
class EngineRosterTest : public ::testing::Test {
 protected:
  EngineRosterTest()
      : folder(fs::temp_directory_path() /
               ("korvaweb-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    path = (folder / "Kornpc02.dat").string();
    // The records are written before the roster is made, so the server starts on a complete file.
    // Their order here fixes the record numbers that the tests use.
    std::vector<editions::WorkingRecord> records;
    for (const formats::Character& c :
         {person("Reginald Mälzer", "Solo", "owes the Rust Vipers"),
          person("Kirk Sosa", "Netrunner"), person("Lisa Trub", "Solo"),
          person("Brick", "Fixer", "the Rust Vipers' fence")})
      formats::toRecord(c, records.emplace_back());
    int first = 0;
    storage().append(records, first);
    roster = korvaweb::makeEngineRoster({path, "2.0"});
    server = std::make_unique<RunningServer>(*roster, korvaweb::ServerSettings{});
  }
  ~EngineRosterTest() override {
    // The server is stopped before its data file is deleted, so no request can meet a folder that
    // is half gone.
    server.reset();
    fs::remove_all(folder);
  }

  // The file as another program sees it.
  storage::DataFile& storage() {
    // Opened on first use, which is in the constructor, and kept for the whole test. It is a
    // separate DataFile from the roster's own, so a write through it reaches the server only by
    // way of the file, just as a change by another program would.
    if (!other) {
      other.emplace(plat.files, editions::kLayout20, storage::kStorage20, folder.string() + "/");
    }
    return *other;
  }
  // Reads the file afresh at each call, in binary, so a copy taken before a request can be
  // compared with one taken after it.
  std::string bytes() const {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Record numbers start at 1, so record 2 begins one record length into the file. The bytes are
  // passed in, not read here, which lets a test cut the same record out of an earlier and a later
  // copy.
  std::string record(const std::string& file, int n) const {
    const size_t length = static_cast<size_t>(editions::kLayout20.recordLength);
    return file.substr(static_cast<size_t>(n - 1) * length, length);
  }
  Json sheet(int n) { return server->getJson("/api/characters/" + std::to_string(n)); }
  // Sends the identity the sheet was read with, which the server compares with the stored record.
  // Mode "keep" saves over that record; mode "new", used with a null identity, adds a character
  // instead. Pass a status pointer to see the HTTP code as well as the outcome.
  Json save(const Json& identity, Json values, const char* mode = "keep", int* status = nullptr) {
    return server->postJson("/api/characters/save",
                            {{"identity", identity}, {"values", values}, {"mode", mode}}, status);
  }

  // The order of these members matters. They are built from the top down and destroyed from the
  // bottom up: the platform is made from the file system, the second data file from the platform's
  // files, and the server from the roster, so each is declared after what it is built from.
  fs::path folder;
  std::string path;
  platform::FileSystem fileSystem;
  platform::Platform plat{fileSystem, platform::systemClock()};
  std::optional<storage::DataFile> other;
  std::unique_ptr<korvaweb::RosterPort> roster;
  std::unique_ptr<RunningServer> server;
};

// Keeps the order of the rows, so a comparison checks the sorting as well as the selection.
std::vector<std::string> names(const Json& page) {
  std::vector<std::string> out;
  for (const Json& row : page["rows"]) out.push_back(row["identity"]["name"]);
  return out;
}

TEST_F(EngineRosterTest, TheRosterIsSearchedFilteredSortedAndPaged) {
  using V = std::vector<std::string>;
  EXPECT_EQ(names(server->getJson("/api/roster")),
            (V{"Reginald Mälzer", "Kirk Sosa", "Lisa Trub", "Brick"}));
  // Letter case and accents ignored; notes and cyberware searched too.
  EXPECT_EQ(names(server->getJson("/api/roster?q=MALZER")), V{"Reginald Mälzer"});
  // The words stand in the notes of records 1 and 4 and in no name, so this passes only if the
  // notes are searched.
  EXPECT_EQ(names(server->getJson("/api/roster?q=rust%20vipers")), (V{"Reginald Mälzer", "Brick"}));
  EXPECT_EQ(server->getJson("/api/roster?q=rippers")["total"], 4);
  // The filter is given in lower case while the records hold "Solo". Sorting by name turns the
  // file order, Reginald then Lisa, around.
  EXPECT_EQ(names(server->getJson("/api/roster?role=solo&sort=name")),
            (V{"Lisa Trub", "Reginald Mälzer"}));
  // In descending order the names run Reginald, Lisa, Kirk, Brick. Skipping one and taking two
  // gives Lisa and Kirk, while the total still counts all four matches, not the two rows returned.
  const Json page = server->getJson("/api/roster?sort=name&desc=1&offset=1&limit=2");
  EXPECT_EQ(names(page), (V{"Lisa Trub", "Kirk Sosa"}));
  EXPECT_EQ(page["total"], 4);
  EXPECT_EQ(server->getJson("/api/roster")["rows"][0]["notes"], "owes the Rust Vipers");
}

TEST_F(EngineRosterTest, AFieldSavedChangesThatFieldAloneAndShowsInTheRoster) {
  const std::string before = bytes();
  ASSERT_EQ(server->getJson("/api/roster")["total"], 4);  // the rows as they were, kept
  const Json read = sheet(2);
  ASSERT_EQ(read["outcome"], "done");
  EXPECT_EQ(read["character"]["stats"]["REF"], 5);
  // The page sends back the whole set of values it was given with two of them altered, so the byte
  // comparison below also proves that writing back an unaltered value changes nothing.
  Json values = read["values"];
  values["stats.REF"] = "9";
  values["name"] = "Kirk \"Spike\" Sosa";
  const Json saved = save(read["identity"], values);
  ASSERT_EQ(saved["outcome"], "done") << saved.dump();
  EXPECT_EQ(saved["saved"]["character"]["stats"]["REF"], 9);
  const std::string after = bytes();
  ASSERT_EQ(after.size(), before.size());
  for (int n : {1, 3, 4}) EXPECT_EQ(record(after, n), record(before, n)) << "record " << n;
  // Within the record, only the bytes of the two fields changed, and the current REF that
  // follows its statistic as with korvanpc edit --set.
  const auto& f = editions::kLayout20.fields;
  // The expected record is built from the old bytes by replacing three fields in place. The new
  // text must fill its field exactly, or everything behind it would shift: the name is 17
  // characters plus 8 spaces, 25 in all, and a statistic is a digit and a space.
  std::string expected = record(before, 2);
  expected.replace(f[2].offset, f[2].width, "Kirk \"Spike\" Sosa        ");
  expected.replace(f[7].offset, f[7].width, "9 ");
  const int current = editions::fieldNamed("current.REF").number;
  expected.replace(f[current].offset, f[current].width, "9 ");
  EXPECT_EQ(record(after, 2), expected);
  // The roster was fetched before the save, so finding the new name here shows that rows kept from
  // then are not served again.
  EXPECT_EQ(names(server->getJson("/api/roster?q=spike")),
            std::vector<std::string>{"Kirk \"Spike\" Sosa"});
}

TEST_F(EngineRosterTest, AValueTheSheetRefusesSaysWhyAndWritesNothing) {
  const std::string before = bytes();
  const Json read = sheet(1);
  struct Case {
    const char* key;
    const char* value;
    const char* message;
  };
  // The words of korvanpc's --set, without its argument.
  for (const Case& c :
       {Case{"stats.INT", "11", "takes 0 to 10 or a blank, not 11"},
        Case{"sex", "X", "takes M, F or a blank, not \"X\""},
        Case{"stats.COOL", "five", "takes 0 to 10 or a blank, not \"five\""},
        Case{"weapon", "a very long weapon name", "takes at most 12 characters, not 23"},
        Case{"name", "Snow ☃", "cannot hold \"Snow ☃\": a character outside the code page"},
        Case{"notes.1", "tab\there",
             "cannot hold \"tab\there\": a character outside the code page"},
        Case{"nothing", "1", "is not a field of the sheet"}}) {
    SCOPED_TRACE(c.key);
    // Starts again from the values as read, so one field is wrong in each round and exactly one
    // refusal is expected. The key "nothing" is added by the assignment, which tests a name the
    // sheet does not know.
    Json values = read["values"];
    values[c.key] = c.value;
    int status = 0;
    const Json r = save(read["identity"], values, "keep", &status);
    EXPECT_EQ(status, 422);
    ASSERT_EQ(r["refusals"].size(), 1u) << r.dump();
    EXPECT_EQ(r["refusals"][0]["key"], c.key);
    EXPECT_EQ(r["refusals"][0]["message"], c.message);
    // The same check answers as the value is left.
    const Json checked =
        server->postJson("/api/characters/check", {{"key", c.key}, {"value", c.value}});
    EXPECT_EQ(checked["message"], c.message);
  }
  // Compared once after all the rounds, which covers each refused save and each check.
  EXPECT_EQ(bytes(), before);
  // An accepted check answers with the value as it would be stored: the blanks around it are
  // dropped and the letter becomes a capital.
  EXPECT_EQ(server->postJson("/api/characters/check", {{"key", "sex"}, {"value", " f "}})["value"],
            "F");
}

TEST_F(EngineRosterTest, ACharacterChangedSinceItWasReadIsNotOverwrittenUnlessChosen) {
  const Json read = sheet(3);
  // Another program changes the same character meanwhile.
  storage::Position position;
  position.recordNumber = 3;
  editions::WorkingRecord stored;
  storage().read(position, stored);
  // Field 6 is the INT statistic, as the conflict's "stats.INT" below shows. It is written here
  // with a leading blank to fill two characters, and the sheet reads it back as plain "8".
  stored[6] = " 8";
  ASSERT_EQ(storage().write(position, stored), storage::Outcome::Done);
  const std::string changed = bytes();

  // These values still hold INT 5 from before the other program's change. The conflict must
  // therefore report the stored 8, not merge the two versions silently.
  Json mine = read["values"];
  mine["stats.TECH"] = "2";
  int status = 0;
  const Json conflict = save(read["identity"], mine, "keep", &status);
  EXPECT_EQ(status, 409);
  ASSERT_EQ(conflict["outcome"], "changed");
  EXPECT_EQ(conflict["current"]["values"]["stats.INT"], "8");
  EXPECT_EQ(bytes(), changed);
  // Overwriting knowingly: the page's version over the one it was shown.
  const Json over = save(conflict["current"]["identity"], mine);
  ASSERT_EQ(over["outcome"], "done") << over.dump();
  EXPECT_EQ(over["saved"]["values"]["stats.INT"], "5");
  EXPECT_EQ(over["saved"]["values"]["stats.TECH"], "2");
  EXPECT_EQ(record(bytes(), 1), record(changed, 1));
  EXPECT_EQ(record(bytes(), 4), record(changed, 4));
}

TEST_F(EngineRosterTest, ARecordThatHoldsAnotherCharacterNowIsNeverOverwritten) {
  const Json read = sheet(2);  // Kirk Sosa
  // Another program deletes record 1: Lisa Trub moves to record 2.
  const Json first = sheet(1);
  storage::Position position;
  position.recordNumber = 1;
  editions::WorkingRecord ignored;
  // The contents are not needed. The read goes through the same position that is then handed to
  // remove, in the same order as the read and write in the test above.
  storage().read(position, ignored);
  ASSERT_EQ(storage().remove(position), storage::Outcome::Done);
  const std::string moved = bytes();

  Json mine = read["values"];
  mine["notes.2"] = "met at the docks";
  int status = 0;
  // Record 2 exists but holds Lisa Trub now. The outcome is "replaced", not "changed", so the page
  // is not offered an overwrite that would destroy another character.
  const Json r = save(read["identity"], mine, "keep", &status);
  EXPECT_EQ(r["outcome"], "replaced");
  EXPECT_EQ(bytes(), moved);
  // Record 4 is past the end now: replaced too.
  Json gone = first["identity"];
  // Three records are left after the deletion, so number 4 has nothing to compare with.
  gone["record"] = 4;
  EXPECT_EQ(save(gone, mine)["outcome"], "replaced");
  // The edit goes in as a new character instead.
  const Json added = save(nullptr, mine, "new");
  ASSERT_EQ(added["outcome"], "done") << added.dump();
  EXPECT_EQ(added["saved"]["identity"]["record"], 4);
  EXPECT_EQ(added["saved"]["values"]["notes.2"], "met at the docks");
}

TEST_F(EngineRosterTest, ADeletionIsGuardedByTheStoredName) {
  const std::string before = bytes();
  const Json read = sheet(2);
  int status = 0;
  // The identity is valid here and only the typed name is wrong, so the refusal can come from
  // nothing but the name.
  Json r = server->postJson("/api/characters/delete",
                            {{"identity", read["identity"]}, {"expectName", "Lisa Trub"}}, &status);
  EXPECT_EQ(r["outcome"], "not-confirmed");
  EXPECT_EQ(status, 409);
  EXPECT_EQ(bytes(), before);
  r = server->postJson("/api/characters/delete",
                       {{"identity", read["identity"]}, {"expectName", "Kirk Sosa"}});
  ASSERT_EQ(r["outcome"], "done") << r.dump();
  const std::string after = bytes();
  const size_t length = static_cast<size_t>(editions::kLayout20.recordLength);
  // Record 2 is cut out and the ones behind it move up: the first record, then everything from the
  // third onwards. The file shrinks by one record instead of keeping a gap.
  EXPECT_EQ(after, before.substr(0, length) + before.substr(2 * length));
  // The same identity again: the record holds another character now.
  r = server->postJson("/api/characters/delete",
                       {{"identity", read["identity"]}, {"expectName", "Kirk Sosa"}});
  EXPECT_EQ(r["outcome"], "replaced");
  EXPECT_EQ(bytes(), after);
}

TEST_F(EngineRosterTest, DownloadsAndImport) {
  // An export names its characters by identity, not by bare record number, which lets the server
  // notice that one has changed since it was picked.
  const Json a = sheet(1)["identity"], b = sheet(4)["identity"];
  const HttpAnswer json =
      server->post("/api/export", Json{{"selection", {a, b}}, {"format", "json"}}.dump());
  ASSERT_EQ(json.status, 200);
  const Json doc = Json::parse(json.body);
  ASSERT_EQ(doc.size(), 2u);
  // The document follows the order of the selection, so Brick, chosen second, is at index 1.
  EXPECT_EQ(doc[1]["name"], "Brick");
  const HttpAnswer csv =
      server->post("/api/export", Json{{"selection", {a}}, {"format", "csv"}}.dump());
  EXPECT_EQ(csv.header("content-type"), "text/csv; charset=utf-8");
  EXPECT_NE(csv.body.find("Reginald Mälzer"), std::string::npos);
  const HttpAnswer pdf = server->post(
      "/api/export", Json{{"selection", {a, b}}, {"format", "pdf"}, {"layout", "card"}}.dump());
  EXPECT_EQ(pdf.body.substr(0, 5), "%PDF-");
  EXPECT_EQ(server->post("/api/export", Json{{"selection", {a}}, {"format", "exe"}}.dump()).status,
            422);

  // The JSON of a download goes back in as new characters, after the last record.
  const std::string before = bytes();
  // The downloaded body is posted back unaltered. Four records plus two gives 5 to 6, and record 6
  // must equal record 4 byte for byte, so nothing is lost on the way through JSON.
  const Json imported = Json::parse(server->post("/api/import", json.body).body);
  ASSERT_EQ(imported["outcome"], "done") << imported.dump();
  EXPECT_EQ(imported["messages"][0], "Imported 2 characters as records 5 to 6");
  EXPECT_EQ(bytes().substr(0, before.size()), before);
  EXPECT_EQ(record(bytes(), 6), record(before, 4));
  // A document the import refuses: its messages, and nothing written.
  const std::string grown = bytes();
  // At least two messages are expected: one or more reasons, then the closing line saying that
  // nothing was imported.
  const Json bad = Json::parse(server->post("/api/import", R"([{"name": 5}])").body);
  EXPECT_EQ(bad["outcome"], "refused");
  EXPECT_GE(bad["messages"].size(), 2u);
  EXPECT_EQ(bad["messages"].back(), "Nothing imported");
  EXPECT_EQ(bytes(), grown);
  // A download of a character changed since it was chosen is refused.
  Json stale = a;
  // The record itself is untouched. A fingerprint that does not match is enough for the export to
  // be refused with 409.
  stale["fingerprint"] = "1";
  EXPECT_EQ(
      server->post("/api/export", Json{{"selection", {stale}}, {"format", "json"}}.dump()).status,
      409);
}

TEST_F(EngineRosterTest, AnImportLargerThanAChangesBodyStreamsIn) {
  const HttpAnswer json = server->post(
      "/api/export", Json{{"selection", {sheet(1)["identity"]}}, {"format", "json"}}.dump());
  const Json one = Json::parse(json.body).at(0);
  Json many = Json::array();
  // The copies are all alike, so the import must not refuse duplicates.
  for (int i = 0; i < 400; ++i) many.push_back(one);
  const std::string document = many.dump(2);
  // Guards the purpose of the test: if the document fitted within the ordinary body limit, the
  // import would pass without proving anything about larger ones.
  ASSERT_GT(document.size(), korvaweb::ServerSettings{}.maxBody);
  const std::string before = bytes();
  const Json imported = Json::parse(server->post("/api/import", document).body);
  ASSERT_EQ(imported["outcome"], "done") << imported.dump();
  // Four records were there, so 400 more end at 404. The last one is compared with record 1, its
  // source, to show that the end of the long document arrived whole.
  EXPECT_EQ(imported["messages"][0], "Imported 400 characters as records 5 to 404");
  const std::string after = bytes();
  EXPECT_EQ(after.substr(0, before.size()), before);
  EXPECT_EQ(record(after, 404), record(before, 1));
}

TEST_F(EngineRosterTest, TheFingerprintFollowsChangesOfOtherPrograms) {
  const std::string first = server->getJson("/api/fingerprint")["fingerprint"];
  // Asked twice without a change in between, since a fingerprint that moved by itself would make
  // the later difference meaningless.
  EXPECT_EQ(server->getJson("/api/fingerprint")["fingerprint"], first);
  storage::Position position;
  position.recordNumber = 1;
  editions::WorkingRecord stored;
  storage().read(position, stored);
  // The text is padded to 75 characters, 18 of text and 57 blanks, and the roster shows it without
  // the padding.
  stored[58] = std::string("seen at the market") + std::string(57, ' ');
  ASSERT_EQ(storage().write(position, stored), storage::Outcome::Done);
  // The answer comes from a stat kept for a moment: within a second it shows the change.
  std::string now = first;
  // Polls every tenth of a second for at most two seconds and stops as soon as the value differs.
  // A single request straight after the write could still get the kept answer.
  for (int i = 0; i < 20 && now == first; ++i) {
    usleep(100000);
    now = server->getJson("/api/fingerprint")["fingerprint"];
  }
  EXPECT_NE(now, first);
  EXPECT_EQ(server->getJson("/api/roster")["rows"][0]["notes"], "seen at the market");
}

TEST_F(EngineRosterTest, AGangIsPreviewedAndSavedExactlyAsPreviewed) {
  const std::string before = bytes();
  // Two Solos and one Fixer make three characters, produced in the order the roles are listed. The
  // pinned age and the note apply to all three.
  const Json plan{{"roles", {{{"role", "Solo"}, {"count", 2}}, {{"role", "Fixer"}, {"count", 1}}}},
                  {"seed", 42},
                  {"pins", {{"age", "30"}}},
                  {"notes", "met at the docks"}};
  const Json preview = server->postJson("/api/gang/preview", plan);
  ASSERT_EQ(preview["outcome"], "done") << preview.dump();
  EXPECT_EQ(preview["seed"], 42);
  ASSERT_EQ(preview["characters"].size(), 3u);
  const std::vector<std::string> roles{"Solo", "Solo", "Fixer"};
  for (size_t i = 0; i < 3; ++i) {
    const Json& c = preview["characters"][i];
    EXPECT_EQ(c["values"]["role"], roles[i]);
    EXPECT_EQ(c["values"]["age"], "30");
    EXPECT_EQ(c["values"]["notes.1"], "met at the docks");
  }
  EXPECT_EQ(bytes(), before) << "a preview writes nothing";
  // The same plan and seed preview the same gang; without a seed each preview has its own.
  EXPECT_EQ(server->postJson("/api/gang/preview", plan)["characters"], preview["characters"]);

  int status = 0;
  // The request holds the plan and the seed, not the previewed characters. The server has to
  // produce the gang again, so the comparison below is what proves that the preview and the saved
  // gang agree.
  const Json saved = server->postJson("/api/gang/save", plan, &status);
  EXPECT_EQ(status, 200) << saved.dump();
  EXPECT_EQ(saved["message"], "Saved as records 5 to 7");
  EXPECT_EQ(bytes().substr(0, before.size()), before);
  // Records 5 to 7 correspond to preview entries 0 to 2, hence the index n - 5.
  for (int n = 5; n <= 7; ++n) {
    const Json stored = sheet(n);
    // The same character; a stored one has no seed.
    Json shown = preview["characters"][n - 5]["character"];
    shown.erase("seed");
    EXPECT_EQ(stored["character"], shown) << "record " << n;
    EXPECT_EQ(stored["values"], preview["characters"][n - 5]["values"]) << "record " << n;
  }

  // The same gang saved again is refused, as korvanpc refuses a seed saved twice.
  const std::string grown = bytes();
  // Sending the plan once more must fail as a whole: the file keeps its seven records instead of
  // gaining the same three again.
  const Json twice = server->postJson("/api/gang/save", plan, &status);
  EXPECT_EQ(status, 422);
  EXPECT_NE(twice["message"].get<std::string>().find("nothing saved"), std::string::npos)
      << twice.dump();
  EXPECT_EQ(bytes(), grown);

  // A plan the roster refuses says why and saves nothing.
  for (const Json& bad :
       {Json{{"roles", {{{"role", "Bard"}, {"count", 1}}}}, {"seed", 1}},
        Json{{"roles", {{{"role", "Solo"}, {"count", 1}}}}, {"seed", 1}, {"pins", {{"age", "9x"}}}},
        Json{{"roles", Json::array()}, {"seed", 1}}}) {
    SCOPED_TRACE(bad.dump());
    const Json p = server->postJson("/api/gang/preview", bad, &status);
    EXPECT_EQ(status, 422);
    EXPECT_FALSE(p["message"].get<std::string>().empty());
    EXPECT_EQ(server->postJson("/api/gang/save", bad, &status)["outcome"], "refused");
  }
  EXPECT_EQ(bytes(), grown);
}

TEST_F(EngineRosterTest, ASectionRolledAgainIsShownThenSavedGuardedByTheIdentity) {
  const std::string before = bytes();
  const Json read = sheet(2);
  const Json preview =
      server->postJson("/api/characters/reroll",
                       {{"identity", read["identity"]}, {"section", "stats"}, {"seed", 9}});
  ASSERT_EQ(preview["outcome"], "done") << preview.dump();
  EXPECT_EQ(preview["seed"], 9);
  EXPECT_EQ(preview["identity"], read["identity"]);
  // The stored statistics are all 5, so a section that was really rolled again differs from them.
  // Name and weapon lie outside the section and must stay as they were.
  EXPECT_NE(preview["character"]["stats"], read["character"]["stats"]);
  EXPECT_EQ(preview["values"]["name"], read["values"]["name"]);
  EXPECT_EQ(preview["values"]["weapon"], read["values"]["weapon"]);
  EXPECT_EQ(bytes(), before) << "a preview writes nothing";

  int status = 0;
  // As with a gang, the save sends the section and the seed instead of the previewed values, so
  // the same seed has to give the same result a second time.
  const Json saved = server->postJson(
      "/api/characters/reroll/save",
      {{"identity", read["identity"]}, {"section", "stats"}, {"seed", 9}}, &status);
  EXPECT_EQ(status, 200) << saved.dump();
  EXPECT_EQ(saved["saved"]["values"], preview["values"]);
  const std::string after = bytes();
  for (int n : {1, 3, 4}) EXPECT_EQ(record(after, n), record(before, n)) << "record " << n;

  // The identity read before the save no longer holds: nothing is written again.
  const Json stale =
      server->postJson("/api/characters/reroll/save",
                       {{"identity", read["identity"]}, {"section", "name"}, {"seed", 3}}, &status);
  EXPECT_EQ(status, 409);
  EXPECT_EQ(stale["outcome"], "changed");
  EXPECT_EQ(bytes(), after);
  // The sheet is read again for a current identity. With the old one the request could fail for
  // being stale, and the unknown section would go untested.
  const Json unknown = server->postJson(
      "/api/characters/reroll", {{"identity", sheet(2)["identity"]}, {"section", "hair"}}, &status);
  EXPECT_EQ(status, 422);
  EXPECT_EQ(bytes(), after);
}

}  // namespace
}  // namespace korvaweb_test

namespace korvaweb_test {
namespace {

// Edition 1.0: its records lack the current values and the skill names, which its sheet shows as
// fixed labels.
TEST(EngineRoster10Test, AnEditionOneFileIsReadAndSavedInItsOwnLayout) {
  const fs::path folder = fs::temp_directory_path() / ("korvaweb-10-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  {
    // The inner block closes this data file before the roster opens the same path, so the server
    // reads a finished file.
    platform::FileSystem fileSystem;
    platform::Platform plat(fileSystem, platform::systemClock());
    storage::DataFile data(plat.files, editions::kLayout10, storage::kStorage10,
                           folder.string() + "/");
    formats::Character c = person("Old Timer", "Nomad");
    // The edition is set before toRecord. The current values that person() filled in are cleared
    // because this edition does not store them.
    c.edition = &formats::kFormat10;
    for (auto& n : c.current) n.reset();
    for (auto& skill : c.skills) skill.value = 3;
    std::vector<editions::WorkingRecord> records(1);
    formats::toRecord(c, records[0]);
    int first = 0;
    data.append(records, first);
  }
  // No edition is passed, so it has to come from the file name, Kornpc01.dat; the check below
  // confirms 1.0.
  const auto roster =
      korvaweb::makeEngineRoster(korvaweb::chooseDataFile((folder / "Kornpc01.dat").string(), ""));
  EXPECT_EQ(roster->edition(), "1.0");
  RunningServer server(*roster, {});
  const Json session = server.getJson("/api/session");
  // The flag is needed because a loop over the fields would pass without complaint if the skill
  // name were missing altogether. It is set when the field carries a fixed label and has width 0,
  // which is how the sheet knows there is nothing to type into.
  bool labelled = false;
  for (const Json& f : session["fields"]) {
    EXPECT_NE(f["key"], "current.REF");
    if (f["key"] == "skills.1.name") labelled = f["fixed"] == "Athletics" && f["width"] == 0;
  }
  EXPECT_TRUE(labelled);
  const Json read = server.getJson("/api/characters/1");
  ASSERT_EQ(read["outcome"], "done") << read.dump();
  EXPECT_EQ(read["character"]["edition"], "1.0");
  Json values = read["values"];
  values["skills.2.value"] = "7";
  // The field does not exist in this edition, so the save is refused although the skill value next
  // to it is fine.
  values["current.REF"] = "9";
  Json r =
      server.postJson("/api/characters/save", {{"identity", read["identity"]}, {"values", values}});
  ASSERT_EQ(r["refusals"].size(), 1u) << r.dump();
  EXPECT_EQ(r["refusals"][0]["message"], "is not stored in edition 1.0");
  values.erase("current.REF");
  // The identity read at the start is used again. It still holds, because the refused save wrote
  // nothing.
  r = server.postJson("/api/characters/save", {{"identity", read["identity"]}, {"values", values}});
  ASSERT_EQ(r["outcome"], "done") << r.dump();
  // Field keys count skills from 1 and the JSON list from 0, so "skills.2.value" appears at index
  // 1.
  EXPECT_EQ(r["saved"]["character"]["skills"][1]["value"], 7);
  // The file is still exactly one record of the 1.0 length: the save replaced the record in place
  // and did not write it in the longer layout or append a second one.
  EXPECT_EQ(fs::file_size(folder / "Kornpc01.dat"),
            static_cast<uintmax_t>(editions::kLayout10.recordLength));
  fs::remove_all(folder);
}

}  // namespace
}  // namespace korvaweb_test

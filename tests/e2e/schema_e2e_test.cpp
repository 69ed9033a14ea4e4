// The JSON Schema of each edition's export, checked with Python's jsonschema: it is a valid
// draft 2020-12 schema, real exports of the tool (generated and stored characters of every role,
// and one with every text at its width) pass it, and for every kind of edit of an entry the
// schema and korvanpc import give one verdict, a refusal at the same entry and field.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "korvanpc_support.h"

namespace {

using e2e::Folder;
using e2e::korvanpc::tool;
using Json = nlohmann::json;

std::string schemaOf(const std::string& edition) {
  return std::string(KORVA_SCHEMA_DIR) + "/korvantis-export-" + edition + ".schema.json";
}

// Runs the Python script in the folder; its output, or the failure.
std::string python(const Folder& dir, const std::string& script) {
  dir.write("check.py", script);
  Folder capture;
  const std::string command = "cd '" + dir.path().string() + "' && python3 check.py >'" +
                              (capture / "out").string() + "' 2>&1";
  const int status = std::system(command.c_str());
  return (status == 0 ? "" : "status " + std::to_string(status) + ": ") + capture.read("out");
}

// Prints "ok N" when every document named on the command line passes the schema (N entries),
// else the first fault with its entry (from 1) and field path, positions from 1.
const char* kValidate = R"(import json, sys, jsonschema
schema = json.load(open(sys.argv[1], encoding='utf-8'))
jsonschema.Draft202012Validator.check_schema(schema)
validator = jsonschema.Draft202012Validator(schema)
count = 0
for name in sys.argv[2:]:
    document = json.load(open(name, encoding='utf-8'))
    for e in validator.iter_errors(document):
        path = list(e.absolute_path)
        # A missing or unknown member is named after the object that lacks or has it.
        if e.validator == 'required':
            path += [p for p in e.validator_value if p not in e.instance][:1]
        if e.validator == 'additionalProperties':
            path += [p for p in e.instance if p not in e.schema.get('properties', {})][:1]
        print(name, 'entry', path[0] + 1 if path else '-', '.'.join(
            str(p + 1) if isinstance(p, int) else p for p in path[1:]), e.message[:200])
        sys.exit(1)
    count += len(document)
print('ok', count)
)";

std::string validated(const Folder& dir, const std::string& edition,
                      const std::vector<std::string>& files) {
  std::string argv = "import sys\nsys.argv = ['check.py', '" + schemaOf(edition) + "'";
  for (const auto& f : files) argv += ", '" + f + "'";
  return python(dir, argv + "]\n" + kValidate);
}

TEST(ExportSchema, ExportsOfBothEditionsPassIt) {
  for (const char* edition : {"2.0", "1.0"}) {
    SCOPED_TRACE(edition);
    Folder dir;
    const std::string e = std::string(" --edition ") + edition;
    ASSERT_EQ(tool(dir.path(), "generate --count 300 --seed 11 --format json --output gen.json" + e)
                  .status,
              0);
    ASSERT_EQ(tool(dir.path(), "generate --count 40 --seed 12 --no-names --save" + e).status, 0);
    ASSERT_EQ(tool(dir.path(), "export --format json --output stored.json" + e).status, 0);
    // One character with every text as long as its field and every number at its ends.
    Json full = Json::parse(dir.read("stored.json"))[0];
    full["name"] = std::string(25, 'W');
    full["notes"][9] = std::string(75, 'n');
    full["age"] = 99;
    full["stats"]["REF"] = 10;
    full["stats"]["INT"] = nullptr;
    dir.write("full.json", Json::array({full}).dump());
    ASSERT_EQ(tool(dir.path(),
                   "import Kornpc0" + std::string(edition[0] == '2' ? "2" : "1") + ".dat full.json")
                  .status,
              0);
    ASSERT_EQ(tool(dir.path(), "export --format json --output all.json" + e).status, 0);
    EXPECT_EQ(validated(dir, edition, {"gen.json", "all.json"}), "ok 341\n");
  }
}

// One verdict from both for each edit of an export: the schema refuses exactly what import
// refuses, at the same entry and field, and what it lets through imports.
TEST(ExportSchema, GivesImportsVerdictOnEveryEdit) {
  // A change to the second stored character, and the field both must name ("" for an edit
  // both take).
  const struct {
    const char* edition;
    const char* change;  // Python, on the entry `c`
    const char* field;
  } cases[] = {
      {"2.0", "c['name'] = 'N' * 26", "name"},
      {"2.0", "c['name'] = 'N' * 25", ""},
      {"2.0", "c['age'] = '31'", "age"},
      {"2.0", "c['stats']['REF'] = 11", "stats.REF"},
      {"2.0", "c['current']['BODY'] = -1", "current.BODY"},
      {"2.0", "c['current']['BODY'] = 22", ""},
      {"2.0", "c['current']['EMP'] = 11", "current.EMP"},
      {"2.0", "c['skills'][2]['value'] = -1", "skills.3.value"},
      {"2.0", "c['sex'] = 'X'", "sex"},
      {"2.0", "c['sex'] = 'M '", "sex"},
      {"2.0", "c['notes'][4] = 'bell \\x07'", "notes.5"},
      {"2.0", "c['notes'][0] = 'Paragraph \\u00a7'", "notes.1"},
      {"2.0", "c['weapon'] = '\\u0141'", "weapon"},
      {"2.0", "c['cyberware']['arms'][0]['option'] = 'O' * 16", "cyberware.arms.1.option"},
      {"2.0", "c['cyberware']['eyes'][1][2] = 7", "cyberware.eyes.2.3"},
      {"2.0", "del c['clothing']", "clothing"},
      {"2.0", "c['personality']['mood'] = ''", "personality.mood"},
      // A line end last, which "$" in a pattern would let through.
      {"2.0", "c['name'] = 'Vex\\n'", "name"},
      {"1.0", "c['name'] = 'Vex\\n'", "name"},
      {"1.0", "c['notes'][9] = 'tab\\t'", "notes.10"},
      // Whole numbers however written; anything else where a number goes.
      {"2.0", "c['stats']['INT'] = 5.0", ""},
      {"1.0", "c['stats']['INT'] = 5.0", ""},
      {"2.0", "c['age'] = 31.0", ""},
      {"2.0", "c['age'] = 31.5", "age"},
      {"2.0", "c['age'] = -5", "age"},
      {"2.0", "c['age'] = True", "age"},
      {"2.0", "c['age'] = 18446744073709551615", "age"},
      {"2.0", "c['seed'] = 7.0", ""},
      {"2.0", "c['seed'] = -1", "seed"},
      // Edition 1.0's skill names are the sheet's labels.
      {"1.0", "c['skills'][2]['name'] = 'Juggling'", "skills.3.name"},
      {"1.0", "del c['skills'][2]['name']", "skills.3.name"},
      {"1.0", "c['stats']['REF'] = 11", "stats.REF"},
      {"1.0", "c['current'] = {}", "current"},
      {"1.0", "c['cyberware']['bodyPlating'] = 'P' * 13", "cyberware.bodyPlating"},
      // What an export writes beside the character is passed over, whatever it holds.
      {"2.0", "c['derived']['bodyType'] = 5", ""},
      {"1.0", "c['derived'] = None", ""},
  };
  for (const char* edition : {"2.0", "1.0"}) {
    const std::string file = std::string("Kornpc0") + (edition[0] == '2' ? "2" : "1") + ".dat";
    Folder dir;
    const std::string e = std::string(" --edition ") + edition;
    ASSERT_EQ(tool(dir.path(), "generate --count 2 --seed 21 --save" + e).status, 0);
    ASSERT_EQ(tool(dir.path(), "export --format json --output good.json" + e).status, 0);
    for (const auto& c : cases) {
      if (std::string(c.edition) != edition) continue;
      SCOPED_TRACE(std::string(edition) + ": " + c.change);
      const std::string edit =
          std::string("import json\nd = json.load(open('good.json'))\nc = d[1]\n") + c.change +
          "\njson.dump(d, open('bad.json', 'w'))\n";
      ASSERT_EQ(python(dir, edit), "");
      const std::string verdict = validated(dir, edition, {"bad.json"});
      // Into a data file of its own, so that the characters are no duplicates.
      std::filesystem::remove_all(dir / "into");
      std::filesystem::create_directory(dir / "into");
      const auto imported = tool(dir.path(), "import into/" + file + " bad.json");
      if (*c.field == '\0') {
        EXPECT_EQ(verdict, "ok 2\n");
        EXPECT_EQ(imported.status, 0) << imported.err;
        continue;
      }
      EXPECT_EQ(verdict.find("status"), 0u) << verdict;
      EXPECT_NE(verdict.find("bad.json entry 2 " + std::string(c.field) + " "), std::string::npos)
          << verdict;
      EXPECT_EQ(imported.status, 1) << imported.err;
      EXPECT_NE(imported.err.find("entry 2: field " + std::string(c.field) + " "),
                std::string::npos)
          << imported.err;
    }
  }
}

}  // namespace

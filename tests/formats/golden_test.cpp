// Every format written in whole for a fixed seed, compared with its file in golden/. With
// KORVA_UPDATE_GOLDEN=1 the files are written instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "fixture.h"
#include "formats/groups.h"
#include "formats/writer.h"
#include "roster/batch.h"

namespace {

// Three generated characters of edition 2.0 from seed 2026, one of edition 1.0, and one with
// every value set and the characters that formats quote.
std::vector<formats::Character> characters() {
  std::vector<formats::Character> all;
  for (std::uint64_t i = 0; i < 3; ++i)
    all.push_back(roster::generateCharacter(engine::kEdition20, nullptr,
                                            roster::characterSeed(2026, i), true));
  all.push_back(roster::generateCharacter(engine::kEdition10, nullptr, 2026, true));
  all.push_back(formats_test::fullCharacter(formats::kFormat20));
  return all;
}

TEST(Golden, EveryFormatForAFixedSeed) {
  const auto all = characters();
  for (const char* name : {"text", "markdown", "json", "csv", "html"}) {
    SCOPED_TRACE(name);
    std::ostringstream out;
    formats::writeAll(*formats::formatNamed(name), out, all);
    if (std::string(name) == "text") {
      // Every line of the sheets is 80 characters wide; a blank line parts two characters.
      std::istringstream lines(out.str());
      for (std::string line; std::getline(lines, line);) {
        if (line.empty()) continue;
        EXPECT_EQ(formats::codePoints(line), 80u) << line;
      }
    }
    const std::string path = std::string(KORVA_TEST_DATA) + "/formats/golden/seed2026." + name;
    if (const char* u = std::getenv("KORVA_UPDATE_GOLDEN"); u && std::string(u) == "1") {
      std::ofstream(path, std::ios::binary) << out.str();
      continue;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path << " missing; KORVA_UPDATE_GOLDEN=1 writes it";
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(out.str(), expected.str());
  }
}

}  // namespace

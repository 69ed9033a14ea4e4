// The help file builder: sources read back from the built files, and the sources it refuses.
#include "helpfile/help_source.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/test_support.h"

using namespace helpfile;
using testing_support::readFile;

namespace {

// Put in front of the sources below, because parseHelpSource throws for one without a fallback. It
// is not counted among source.topics: the first test gives it plus two topics and finds two.
const char* kFallback = "@fallback\n@window 4 30\n@at 10 20\nnot found\n";

}  // namespace

TEST(HelpSource, RoundTripKeepsTabsAndDropsTrailingEmptyLines) {
  // Topic ONE has an empty line, a tabbed line and two more empty ones. The leading empty line
  // stays because it moves the text down; the two at the end go, which leaves two lines.
  const std::string text = std::string(kFallback) +
                           "@topic ONE\n@window 7 40\n@at 2 3\n@colours 14 2 9\n"
                           "\n  a\tb\n\n\n@topic TWO\n@window 3 10\n@at 1 1\nxy\n";
  const HelpSource source = parseHelpSource(text, "t");
  ASSERT_EQ(source.topics.size(), 2u);
  EXPECT_EQ(source.topics[0].lines, (std::vector<std::string>{"", "  a\tb"}));
  const RecordReader read = memoryReader(buildHelpFile(source));
  for (const TopicSource& t : source.topics) EXPECT_EQ(readTopic(read, t.key), t) << t.key;
}

// A window ends at its start plus its size minus one: height 24 from row 3 ends on row 26, width
// 41 from column 41 on column 81. The frame takes a row or column on each side and text starts in
// column 2, so width 10 holds six characters and the closing 0 byte, and height 4 shows two lines.
TEST(HelpSource, RefusesWhatWouldNotShow) {
  struct Case {
    const char* topic;
    const char* message;
  } cases[] = {
      {"@topic A\n@window 24 40\n@at 3 1\nx\n", "does not fit on 25 x 80"},
      {"@topic A\n@window 5 41\n@at 1 41\nx\n", "does not fit on 25 x 80"},
      {"@topic A\n@window 5 38\n@at 1 1\n@also-at 6 44\nx\n", "does not fit on 25 x 80"},
      {"@topic A\n@window 4 10\n@at 1 1\n1234567\n", "does not fit in 10 columns"},
      {"@topic A\n@window 4 20\n@at 1 1\nabcdefg\tabc\n", "does not fit in 20 columns"},
      {"@topic A\n@window 4 20\n@at 1 1\none\ntwo\nthree\n", "lines in a window showing 2"},
      {"@topic A\n@window 4 20\n@at 1 1\n@colours 15 8 14\nx\n", "colours"},
      {"@topic A\n@window 4 20\n@at 1 1\n@size 3\n", "unknown directive"},
      {"@topic A\n@window 4 20\n@at 1 1\n@topic A\n@window 4 20\n@at 1 1\n", "given twice"},
      {"@topic A\n@window 4 20\n@at 1 1\n€uro\n", "cannot show"},
      {"@topic NINECHARS\n", "key of 1 to 8"},
      {"@topic A\n@at 1 1\n", "missing @window"},
  };
  // Parsing and building share the try block, so a refusal from either step counts. ADD_FAILURE
  // lets the remaining cases run.
  for (const auto& c : cases) {
    const std::string text = std::string(kFallback) + c.topic;
    try {
      buildHelpFile(parseHelpSource(text, "t"));
      ADD_FAILURE() << "accepted: " << c.topic;
    } catch (const HelpSourceError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << e.what() << " / " << c.message;
    }
  }
  EXPECT_THROW(parseHelpSource("@topic A\n@window 4 20\n@at 1 1\n", "t"), HelpSourceError);
  // Exactly fitting: a line whose closing 0 byte lands on the last inside column.
  EXPECT_NO_THROW(buildHelpFile(parseHelpSource(
      std::string(kFallback) + "@topic A\n@window 4 10\n@at 22 71\n123456\n", "t")));
}

TEST(HelpSource, BuilderToolRefusesAndKeepsTheOldFile) {
  testing_support::TempDir dir;
  const std::string tool = std::string(KORVA_BUILD_DIR) + "/tools/helpbuild/helpbuild";
  const std::string source = dir.file("src.txt"), output = dir.file("OUT.HL");
  const auto run = [&] {
    return std::system((tool + " " + source + " " + output + " 2>/dev/null").c_str());
  };
  // The unnamed stream closes at the end of the statement, so the source is on disk before the
  // tool starts.
  std::ofstream(source) << kFallback << "@topic A\n@window 4 20\n@at 1 1\nfits\n";
  ASSERT_EQ(run(), 0);
  const std::string good = readFile(output);
  EXPECT_EQ(readTopic(memoryReader(good), "A").lines, std::vector<std::string>{"fits"});
  // Height 4 from row 23 would end on row 26, so the second run must fail, leaving the first
  // output byte for byte and no partial file beside it.
  std::ofstream(source) << kFallback << "@topic A\n@window 4 20\n@at 23 1\ntoo low\n";
  EXPECT_NE(run(), 0);
  EXPECT_EQ(readFile(output), good);
  EXPECT_FALSE(std::filesystem::exists(output + ".part"));
}

// The shipped help files: each reads back to its source, and every window the help menu opens
// is in it, at a position the builder checked.
#include <gtest/gtest.h>

#include <algorithm>

#include "help/help_menu.h"
#include "helpfile/help_source.h"
#include "support/test_support.h"

using namespace help;
using namespace helpfile;
using testing_support::readFile;

TEST(ShippedHelp, FilesReadBackToTheirSourcesAndHoldEveryMenuWindow) {
  struct Case {
    const HelpEdition& edition;
    const char* source;
  } cases[] = {{kHelp20, "korva02.txt"}, {kHelp10, "korva01.txt"}};
  for (const auto& c : cases) {
    const std::string name = std::string(KORVA_TEST_DATA) + "/../data/help/" + c.source;
    const HelpSource source = parseHelpSource(readFile(name), name);
    const std::string file =
        readFile(std::string(KORVA_BUILD_DIR) + "/run/" + std::string(c.edition.fileName));
    ASSERT_FALSE(file.empty()) << c.edition.fileName << " missing: build the help_files target";
    const RecordReader read = memoryReader(file);
    for (const TopicSource& t : source.topics) EXPECT_EQ(readTopic(read, t.key), t) << t.key;
    // Every window the menu opens is in the file, and a position the menu gives is one the
    // builder checked.
    for (const HelpTopic& topic : c.edition.topics)
      for (const TopicWindow& w : topic.windows) {
        auto it = std::find_if(source.topics.begin(), source.topics.end(),
                               [&](const TopicSource& t) { return t.key == w.key; });
        ASSERT_NE(it, source.topics.end()) << w.key;
        if (w.top != 0) {
          EXPECT_NE(std::find(it->alsoAt.begin(), it->alsoAt.end(), std::pair{w.top, w.left}),
                    it->alsoAt.end())
              << w.key;
        }
      }
  }
}

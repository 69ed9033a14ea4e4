// Both programs in tmux with the help window: F1 from the main menu and from the sheet, topics
// opened from the topic list (topic 10 of edition 1.0 with its three windows at once), and the
// screen underneath given back exactly, colours included; the message when the help file is
// missing.
#include <gtest/gtest.h>

#include "flow_support.h"

namespace {

using namespace e2e::flows;
using e2e::TmuxSession;

class Help : public ::testing::TestWithParam<EditionFlow> {};

struct Pane {
  std::vector<std::string> rows;
  std::vector<std::vector<int>> backgrounds;
};

Pane paneOf(const TmuxSession& s) {
  return {s.rows(), s.backgrounds()};
}

::testing::AssertionResult restored(const TmuxSession& s, const Pane& before) {
  auto r = s.waitFor([&](const TmuxSession& t) { return t.rows() == before.rows; },
                     "the screen under the help window");
  if (!r) return r;
  if (s.backgrounds() != before.backgrounds)
    return ::testing::AssertionFailure() << "the colours differ from before the help window";
  return r;
}

// From F1: the topic list, then the first and the third topic, each closed by a key; Esc.
void browseTopics(TmuxSession& s, const EditionFlow& e) {
  s.sendKeys("<F1>");
  ASSERT_TRUE(s.waitFor([](const TmuxSession& t) { return t.at(6, 6, 11) == " 1. H E L P"; },
                        "the topic list"));
  const std::string seventh = e.seventhTopic;
  EXPECT_EQ(s.at(12, 6, static_cast<int>(seventh.size())), seventh);
  const struct {
    const char* keys;
    const char* firstLine;
  } topics[] = {{"<Enter>", "USING THE NPC GENERATOR"}, {"<Down><Down><Enter>", "PERSONAL ARMOR"}};
  for (const auto& topic : topics) {
    SCOPED_TRACE(topic.firstLine);
    s.sendKeys(topic.keys);
    ASSERT_TRUE(s.waitForText(topic.firstLine));
    ASSERT_TRUE(s.waitForText("Press any key to continue"));
    s.sendKeys("x");
    ASSERT_TRUE(s.waitFor(
        [&](const TmuxSession& t) {
          return !t.contains(topic.firstLine) && t.at(6, 6, 11) == " 1. H E L P";
        },
        "the topic list again"));
  }
  s.sendKeys("<Esc>");
}

TEST_P(Help, FromTheMainMenu) {
  const EditionFlow& e = GetParam();
  TmuxSession s;
  copyShipped(s, {e.helpFile});
  ASSERT_TRUE(startAtMenu(s, e));
  const Pane before = paneOf(s);
  ASSERT_NO_FATAL_FAILURE(browseTopics(s, e));
  ASSERT_TRUE(restored(s, before));
  // The menu still answers keys.
  s.sendKeys("<Down>");
  ASSERT_TRUE(s.waitFor([](const TmuxSession& t) { return t.at(7, 23, 1) == "►"; },
                        "the pointer on row 7"));
}

TEST_P(Help, FromTheSheet) {
  const EditionFlow& e = GetParam();
  TmuxSession s;
  copyShipped(s, {e.helpFile});
  ASSERT_TRUE(startAtMenu(s, e));
  ASSERT_TRUE(generate(s, e.roles[0].letter));
  ASSERT_TRUE(typeName(s, "Hal"));
  const Pane before = paneOf(s);
  ASSERT_NO_FATAL_FAILURE(browseTopics(s, e));
  ASSERT_TRUE(restored(s, before));
  // The editor goes on where it was, in the name field after "Hal".
  EXPECT_TRUE(cursorAt(s, {kNameField.row, kNameField.col + 3}));
  s.sendKeys("o");
  ASSERT_TRUE(s.waitFor(
      [](const TmuxSession& t) { return t.at(kNameField.row, kNameField.col, 5) == "Halo "; },
      "the typed letter"));
}

TEST_P(Help, TopicTenShowsAllItsWindowsUntilAKey) {
  const EditionFlow& e = GetParam();
  TmuxSession s;
  copyShipped(s, {e.helpFile});
  ASSERT_TRUE(startAtMenu(s, e));
  const Pane before = paneOf(s);
  s.sendKeys("<F1>");
  ASSERT_TRUE(s.waitFor([](const TmuxSession& t) { return t.at(6, 6, 11) == " 1. H E L P"; },
                        "the topic list"));
  EXPECT_TRUE(s.matchesGolden(std::string("e2e_help_topics_") + e.program));
  for (int i = 0; i < 9; ++i) s.sendKeys("<Down>");
  s.sendKeys("<Enter>");
  ASSERT_TRUE(s.waitForText(e.topicTen.back()));
  for (const char* line : e.topicTen) EXPECT_TRUE(s.contains(line)) << line;
  EXPECT_TRUE(s.matchesGolden(std::string("e2e_help_topic10_") + e.program));
  s.sendKeys("x");
  ASSERT_TRUE(s.waitFor(
      [&](const TmuxSession& t) {
        return !t.contains(e.topicTen.front()) && t.at(12, 6, 16) == "10. Body Plating";
      },
      "the topic list again"));
  s.sendKeys("<Esc>");
  ASSERT_TRUE(restored(s, before));
}

TEST_P(Help, MissingHelpFileShowsTheMessage) {
  const EditionFlow& e = GetParam();
  TmuxSession s;
  ASSERT_TRUE(startAtMenu(s, e));
  const Pane before = paneOf(s);
  s.sendKeys("<F1>");
  ASSERT_TRUE(s.waitForText(e.missingHelp));
  EXPECT_TRUE(s.contains("The Help Windo To Function"));
  EXPECT_TRUE(s.matchesGolden(std::string("e2e_help_missing_") + e.program));
  s.sendKeys("x");
  ASSERT_TRUE(restored(s, before));
}

INSTANTIATE_TEST_SUITE_P(Editions, Help, ::testing::ValuesIn(kFlows), flowName);

}  // namespace

// The Markdown export read by two real renderers (cmark, and pandoc as GitHub Markdown): every
// name, skill and note comes out as its own text, whatever markup characters it holds, and
// each note on a line of its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fixture.h"
#include "formats/writer.h"
#include "support/test_support.h"

namespace {

// What a command prints for the file.
std::string run(const std::string& command, const std::string& file) {
  std::string out;
  FILE* p = ::popen((command + " '" + file + "'").c_str(), "r");
  if (!p) return out;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  ::pclose(p);
  return out;
}

// HTML as the text a reader sees: tags gone, the entities the renderers write read back (in
// one pass, so that "&amp;amp;" reads "&amp;").
std::string textOf(const std::string& html) {
  static const std::vector<std::pair<std::string, char>> kEntities = {
      {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}, {"&amp;", '&'}};
  std::string out;
  for (size_t i = 0; i < html.size(); ++i) {
    if (html[i] == '<') {
      i = html.find('>', i);
      if (i == std::string::npos) break;
      continue;
    }
    bool decoded = false;
    for (const auto& [entity, ch] : kEntities)
      if (html.compare(i, entity.size(), entity) == 0) {
        out += ch;
        i += entity.size() - 1;
        decoded = true;
        break;
      }
    if (!decoded) out += html[i];
  }
  return out;
}

TEST(MarkdownRendered, EveryTextComesOutAsItsOwnText) {
  formats::Character c = formats_test::fullCharacter(formats::kFormat20);
  const std::vector<std::string> names = {"*Ace* _Bo_ [x](y)", "#1 Fan <b>", "1. First"};
  const std::vector<std::string> notes = {
      "> not a quote",       "- not a list", "+2 Wired & more", "# not a heading",
      "~~kept~~ `as` typed", "a &amp; b",    "3) three",        "back\\slash (L) !x"};
  const std::vector<std::string> skills = {"Stealth*", "_Wardrobe_", "Brawling [2]"};
  std::vector<formats::Character> all;
  for (const std::string& name : names) {
    c.name = name;
    for (size_t i = 0; i < c.notes.size(); ++i) c.notes[i] = i < notes.size() ? notes[i] : "";
    for (size_t i = 0; i < skills.size(); ++i) c.skills[i].name = skills[i];
    all.push_back(c);
  }
  std::ostringstream md;
  formats::writeAll(formats::Format::Markdown, md, all);
  testing_support::TempDir dir;
  const std::string file = dir.file("gang.md");
  std::ofstream(file, std::ios::binary) << md.str();

  const struct {
    const char* renderer;
    std::string text;
  } rendered[] = {
      {"cmark", textOf(run("cmark --to html", file))},
      {"pandoc", textOf(run("pandoc -f gfm -t html", file))},
  };
  for (const auto& r : rendered) {
    SCOPED_TRACE(r.renderer);
    ASSERT_FALSE(r.text.empty()) << "the renderer printed nothing";
    for (const std::string& name : names) EXPECT_NE(r.text.find(name), std::string::npos) << name;
    for (const std::string& skill : skills)
      EXPECT_NE(r.text.find(skill + ":"), std::string::npos) << skill;
    // Each note is a paragraph of its own: on a line by itself in the text.
    for (const std::string& note : notes)
      EXPECT_NE(r.text.find("\n" + note + "\n"), std::string::npos) << note;
  }
}

}  // namespace

// The PDF writer read back with poppler-utils (pages, text, fonts, the margins of the rendered
// page, word boxes), the derived values of every format against the print core's fields, and
// the paper size settings.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

#include "fixture.h"
#include "formats/derived.h"
#include "formats/groups.h"
#include "formats/handout.h"
#include "formats/writer.h"
#include "pdf/pdf_writer.h"
#include "print/print_edition.h"
#include "print/print_values.h"
#include "roster/batch.h"
#include "support/json_oracle.h"

namespace {

using formats::Character;
using formats::Layout;

// Runs the command through the shell and returns all it prints, error output included. A failed
// popen gives an empty string and the exit status is dropped, so callers judge a run by its text:
// where pdfinfo cannot start, pages() finds no page count.
std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return out;
  std::array<char, 4096> buf;
  // Each block is appended by its count, not as a C string, so zero bytes in the output do not cut
  // it short. The loop ends at the first read of nothing.
  for (size_t n; (n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0;) out.append(buf.data(), n);
  ::pclose(pipe);
  return out;
}

// A PDF file of the characters, removed with the fixture.
struct PdfFile {
  std::string path;
  PdfFile(const std::vector<Character>& all, Layout layout,
          const formats::Paper& paper = formats::kA4, bool notes = true) {
    // The process id keeps test processes running side by side apart, and the counter keeps apart
    // the files that one process makes.
    path = (std::filesystem::temp_directory_path() /
            ("korva_pdf_" + std::to_string(::getpid()) + "_" + std::to_string(next++) + ".pdf"))
               .string();
    // The stream is local to the constructor and declared before the writer, so the writer is
    // destroyed first and the file is then flushed and closed. The poppler tools, which open it by
    // name later, need it complete.
    std::ofstream out(path, std::ios::binary);
    auto writer = pdf::makePdfWriter(out, {layout, &paper, notes});
    writer->begin();
    for (const Character& c : all) writer->write(c);
    writer->end();
  }
  ~PdfFile() { std::filesystem::remove(path); }
  int pages() const {
    std::smatch m;
    // The output needs a name of its own because the match holds iterators into it; a temporary
    // would be gone before m[1] is read.
    const std::string info = run("pdfinfo " + path);
    return std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : -1;
  }
  std::string text() const { return run("pdftotext " + path + " -"); }
  static inline int next = 0;
};

// A word of pdftotext -bbox: its text and box, with the page it is on (from 0).
struct Word {
  std::string text;
  // In points, with y growing down the page from its top edge, so y0 is the upper side of the box
  // and y1 the lower.
  double x0, y0, x1, y1;
  int page;
};

std::vector<Word> words(const PdfFile& file) {
  const std::string boxes = run("pdftotext -bbox " + file.path + " -");
  // The fifth group takes the word up to the next tag as it stands in the output; entities are not
  // read back.
  const std::regex word(
      "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)<");
  std::vector<Word> all;
  // Starts one below the first page, because each page element raises the number before its words
  // are read.
  int page = -1;
  std::istringstream lines(boxes);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("<page") != std::string::npos) ++page;
    std::smatch m;
    if (std::regex_search(line, m, word))
      all.push_back(
          {m[5], std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), page});
  }
  return all;
}

// Character i takes its seed from the pair (seed, i), so a longer list begins with the same seeds
// as a shorter one: generated(5) opens with the seed of generated(1).
std::vector<Character> generated(int count, std::uint64_t seed = 2026) {
  std::vector<Character> all;
  for (int i = 0; i < count; ++i)
    all.push_back(roster::generateCharacter(engine::kEdition20, nullptr,
                                            roster::characterSeed(seed, i), true));
  return all;
}

// The full character with a name of 25 characters with accents and every cyberware place
// filled at its field's width.
Character crowded() {
  Character c = formats_test::fullCharacter(formats::kFormat20);
  c.name = "Élodie Ærøskøbing-Šťastná";
  c.boosterware = "+3 Kerenzikov & Sensory Boost";
  c.bodyPlating = "Full Body Plating with Skin Weave";
  c.arms = {{{"Recorder Ammo", "Pop-up Shotgun"}, {"Tool Hand Pro", "Big Knucks Gun"}}};
  c.legs = {{{"Speeding Legs", "Talon Foot"}, {"Bullet Set", "Micro-Missile"}}};
  c.eyes = {{{"Targeting", "Camera", "IR"}, {"Thermograph", "Anti-Dazzle", "Image En."}}};
  c.cyberaudio = {"Radio Link", "Phone Link", "Scrambler", "Bug Detector", "Sound Editing"};
  c.optionware = {"Smart Gun & Link", "Skin Weave SP 12", "Rippers & Scratchers", "AudioVox"};
  // The texts run from "Note 1: ..." to "Note 10: ...". The tests search for these openings, so a
  // change of wording here must be made there too.
  for (int n = 0; n < 10; ++n)
    c.notes[n] = "Note " + std::to_string(n + 1) + ": a line of notes that fills much of its " +
                 "seventy-five places.";
  return c;
}

// Blanks and line ends as one blank; a line broken after a hyphen joined again.
std::string squeezed(const std::string& text) {
  // Blanks must be collapsed first: "Pop-", a line end and "up" become "Pop- up" and then
  // "Pop-up". A hyphen that had a blank after it in the source loses that blank as well, so a
  // value that may hold one has to pass through here before it is searched for.
  return std::regex_replace(std::regex_replace(text, std::regex("\\s+"), " "), std::regex("- "),
                            "-");
}

// Goes back from a layout to its name by asking layoutNamed about each known name. The result
// labels test traces and is also part of the golden file names, so a layout that ends as "?" would
// get a wrong picture path.
std::string layoutName(Layout layout) {
  for (const char* name : {"sheet", "card", "mini", "roster"})
    if (formats::layoutNamed(name) == layout) return name;
  return "?";
}

// The tests that loop over this array cover a new layout only once it is added here.
constexpr Layout kLayouts[] = {Layout::Sheet, Layout::Card, Layout::Mini, Layout::Roster};

// The expected pages are the characters divided by the places on a page, rounded up: five cards at
// four a page take two pages, and 1000 take 250. An empty roster still gives one page.
TEST(Pdf, PagesPerLayout) {
  struct Case {
    Layout layout;
    int characters;
    int pages;
  } cases[] = {{Layout::Sheet, 5, 5},     {Layout::Card, 5, 2},    {Layout::Card, 4, 1},
               {Layout::Card, 1000, 250}, {Layout::Sheet, 1, 1},   {Layout::Mini, 8, 1},
               {Layout::Mini, 9, 2},      {Layout::Roster, 12, 1}, {Layout::Roster, 13, 2},
               {Layout::Roster, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.characters) + " " + layoutName(c.layout));
    EXPECT_EQ(PdfFile(generated(c.characters), c.layout).pages(), c.pages);
  }
  // A crowded character is set smaller, never split; a roster page holds at least ten.
  for (const formats::Paper* paper : {&formats::kA4, &formats::kLetter})
    for (Layout layout : kLayouts) {
      SCOPED_TRACE(std::string(paper->name) + " crowded " + layoutName(layout));
      // Exactly one page's worth of the widest character is written, so a single card that spilled
      // over would show as a second page.
      const int perPage = formats::pageGrid(layout).perPage();
      EXPECT_EQ(PdfFile(std::vector<Character>(perPage, crowded()), layout, *paper).pages(), 1);
    }
  EXPECT_GE(formats::pageGrid(Layout::Roster).perPage(), 10);
}

// What each layout shows of a character, as pdftotext reads it.
std::vector<std::string> shownValues(const Character& c, Layout layout) {
  // The expected texts come from the same handout model that other tests here compare with the
  // HTML, so this list checks that the PDF shows those values, not that the values themselves are
  // right.
  const formats::Handout h = formats::handoutOf(c, {});
  std::vector<std::string> shown = {h.name};
  for (const formats::StatBox& s : h.stats) shown.insert(shown.end(), {s.base, s.current});
  // The mini card is asked only for the name, the stats and the first kMiniSkills skills.
  if (layout == Layout::Mini) {
    for (size_t k = 0; k < formats::kMiniSkills; ++k)
      shown.insert(shown.end(), {h.skills[k].label, h.skills[k].value});
    return shown;
  }
  if (layout == Layout::Roster) {
    shown.insert(shown.end(), {c.role, c.sex, formats::numberText(c.age), c.weapon});
    shown.push_back(h.body[0].label + ": " + h.body[0].value);
    // The entries of best are indexes into the handout's skills, not skills themselves.
    for (size_t k : h.best) shown.push_back(h.skills[k].label + " " + h.skills[k].value);
    // A roster row is asked for one note only, the first that is not empty, hence the break.
    for (const std::string& note : h.notes)
      if (!note.empty()) {
        shown.push_back(note);
        break;
      }
    return shown;
  }
  // The sheet and the card must show every stored field. The type is tested at compile time
  // because a number has to be turned into text, while the key is tested at run time, so both
  // remaining branches must compile for each type that is not a number.
  formats::forEachValue(c, [&](const editions::FieldEntry& entry, int, const auto& value) {
    if constexpr (std::is_same_v<std::decay_t<decltype(value)>, formats::Number>)
      shown.push_back(formats::numberText(value));
    else if (entry.key.ends_with(".name"))
      shown.push_back(formats::skillLabel(value));
    else
      shown.push_back(value);
  });
  // The derived values are not among the stored fields, so they are added from the handout, each
  // joined to its label as the page prints it.
  for (const auto* values : {&h.body, &h.move})
    for (const formats::Pair& p : *values) shown.push_back(p.label + ": " + p.value);
  return shown;
}

TEST(Pdf, EveryValueIsTextAndEveryFontIsEmbedded) {
  // The three cover the widest fields, an ordinary generated character and the other edition, all
  // in one file.
  const std::vector<Character> all = {crowded(), generated(1)[0],
                                      formats_test::fullCharacter(formats::kFormat10)};
  for (Layout layout : kLayouts) {
    SCOPED_TRACE(layoutName(layout));
    const PdfFile file(all, layout);
    const std::string text = squeezed(file.text());
    // Both sides are squeezed, so a value that wraps over two lines is still found. An empty value
    // is found in any text, so blank fields pass without being left out.
    for (const Character& c : all)
      for (const std::string& value : shownValues(c, layout))
        EXPECT_NE(text.find(squeezed(value)), std::string::npos) << value;
    const std::string fonts = run("pdffonts " + file.path);
    std::istringstream lines(fonts);
    // Counts the font rows that were checked; without it the test would pass when pdffonts fails
    // or lists no such font.
    int rows = 0;
    for (std::string line; std::getline(lines, line);) {
      // Skips the table's heading lines. The three "yes" columns asked for below are embedded,
      // subset and Unicode map, the last of which lets the text be extracted.
      if (line.find("DejaVu") == std::string::npos) continue;
      ++rows;
      EXPECT_NE(line.find(" yes yes yes "), std::string::npos) << line;  // embedded subset
    }
    EXPECT_GT(rows, 0) << fonts;
  }
}

// The labels a player reads: the printed form's cryptic ones in plain words, per edition.
TEST(Pdf, LabelsAreWordsAPlayerReads) {
  struct Case {
    const formats::FormatEdition* edition;
    // The search minds case, which the lists rely on: "Modifier: " must be absent while "Body type
    // modifier: " is present.
    std::vector<std::string> present, absent;
  } cases[] = {
      {&formats::kFormat20,
       {"Body and movement", "Body type modifier: ", "BODY now: ", "MOVE x 5: ", "MOVE / 4: ",
        "now 11", "Game master's notes"},
       {"Print values", "Current values", "Modifier: ", "Primary", "Secondary"}},
      {&formats::kFormat10,
       {"Body and movement", "MOVE x 4: ", "MOVE x 0.4: ", "Other skill 1", "Other skill 2"},
       {"Print values", "Primary", "Secondary", "now "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edition->version);
    const std::string text =
        squeezed(PdfFile({formats_test::fullCharacter(*c.edition)}, Layout::Sheet).text());
    for (const std::string& label : c.present)
      EXPECT_NE(text.find(label), std::string::npos) << label;
    for (const std::string& label : c.absent)
      EXPECT_EQ(text.find(label), std::string::npos) << label;
  }
}

TEST(Pdf, NoNotesLeavesTheNotesOff) {
  // One character carries the notes that crowded() writes and the other those of the fixture, so
  // each of the two texts searched for below comes from a different source.
  const std::vector<Character> all = {crowded(), formats_test::fullCharacter(formats::kFormat20)};
  for (Layout layout : kLayouts) {
    SCOPED_TRACE(layoutName(layout));
    const std::string with = squeezed(PdfFile(all, layout).text());
    const std::string without = squeezed(PdfFile(all, layout, formats::kA4, false).text());
    // The mini card shows no notes at all.
    if (layout != Layout::Mini) {
      EXPECT_NE(with.find("Note 1: a line"), std::string::npos);
      EXPECT_NE(with.find("owes 500"), std::string::npos);
    }
    EXPECT_EQ(without.find("Note 1"), std::string::npos);
    EXPECT_EQ(without.find("owes 500"), std::string::npos);
    EXPECT_EQ(without.find("Notes"), std::string::npos);
    // Shows that the page was really written and read; an empty text or an error message would
    // pass the three absence checks above.
    EXPECT_NE(without.find(crowded().name), std::string::npos);
  }
}

// Lines break only where a reader expects: a label keeps its value's first word beside it,
// and no name breaks at its slash or hyphen.
TEST(Pdf, NoLabelIsPartedFromItsValue) {
  // Adds a long name with a slash and a garment with a hyphen, the two places where a line could
  // wrongly break inside a word.
  Character slashed = crowded();
  slashed.optionware[2] = "Vampires/Sharkbite";
  slashed.clothing = "Epoxide T-Shirt";
  const std::vector<Character> all = {slashed, generated(1)[0],
                                      formats_test::fullCharacter(formats::kFormat10)};
  for (const formats::Paper* paper : {&formats::kA4, &formats::kLetter})
    for (Layout layout : kLayouts) {
      SCOPED_TRACE(std::string(paper->name) + " " + layoutName(layout));
      const PdfFile file(all, layout, *paper);
      const std::vector<Word> list = words(file);
      ASSERT_GT(list.size(), 50u);
      int labels = 0;
      // Stops one word early, since each step looks at the following word.
      for (size_t i = 0; i + 1 < list.size(); ++i) {
        const Word& w = list[i];
        // A broken word would end its box in the slash or hyphen. A sign standing alone is
        // allowed, as in the label "MOVE / 4:", where the slash is a word by itself.
        EXPECT_FALSE(w.text.size() > 1 && (w.text.back() == '/' || w.text.back() == '-'))
            << w.text << " " << list[i + 1].text;
        if (w.text.size() < 2 || w.text.back() != ':' || w.text.starts_with("Note")) continue;
        ++labels;
        // The next word starts on the same line, to the right.
        const Word& next = list[i + 1];
        // Follows the order in which pdftotext lists the words. Tops less than a point apart count
        // as the same line.
        EXPECT_TRUE(next.page == w.page && std::abs(next.y0 - w.y0) < 1 && next.x0 > w.x0)
            << w.text << " " << next.text;
      }
      // Keeps the loop from passing because it met hardly any labels.
      EXPECT_GT(labels, 5);
      if (layout == Layout::Sheet || layout == Layout::Card) {
        bool whole = false;
        // The name must lie inside one word box; split over two lines it would be two words and
        // match neither.
        for (const Word& w : list) whole |= w.text.find("Vampires/Sharkbite") != std::string::npos;
        EXPECT_TRUE(whole);
      }
    }
}

// The space of each card of a page, from the page grid of the writer.
std::vector<std::array<double, 4>> cardBoxes(Layout layout, const formats::Paper& paper) {
  // Works in points. The gaps lie only between cards, so a grid of two columns has one gap of 4
  // mm, and what is left of the width after margins and gaps is shared equally. The gap is written
  // out here and has to agree with the writer's own.
  const formats::PageGrid grid = formats::pageGrid(layout);
  const double pt = formats::kPointsPerMm, margin = formats::kMarginMm * pt, gap = 4 * pt;
  const double w = (paper.widthMm * pt - 2 * margin - (grid.columns - 1) * gap) / grid.columns;
  const double h = (paper.heightMm * pt - 2 * margin - (grid.rows - 1) * gap) / grid.rows;
  std::vector<std::array<double, 4>> boxes;
  // Cards run along a row before the next row starts: with two columns, card 3 is in column 1 of
  // row 1, both counted from 0.
  for (int n = 0; n < grid.perPage(); ++n) {
    const double x = margin + (n % grid.columns) * (w + gap),
                 y = margin + (n / grid.columns) * (h + gap);
    // The order is left, top, right, bottom, as the index checks in CardsFillTheirSpace expect.
    boxes.push_back({x, y, x + w, y + h});
  }
  return boxes;
}

// A typical gang (one of each role, a fixed seed) fills at least 70% of each card's height;
// the fullest characters stay inside their cards.
TEST(Pdf, CardsFillTheirSpace) {
  for (const roster::Edition* edition :
       {&engine::kEdition20, &engine::kEdition10})
    for (const formats::Paper* paper : {&formats::kA4, &formats::kLetter})
      for (Layout layout : {Layout::Card, Layout::Mini}) {
        const formats::FormatEdition& format =
            edition == &engine::kEdition20 ? formats::kFormat20 : formats::kFormat10;
        SCOPED_TRACE(std::string(format.version) + " " + std::string(paper->name) + " " +
                     layoutName(layout));
        std::vector<Character> gang;
        // Runs on over the roles, so each member of the gang gets a seed of its own.
        std::uint64_t i = 0;
        for (const auto* role : roster::rolesOf(*edition))
          gang.push_back(
              roster::generateCharacter(*edition, role, roster::characterSeed(7, i++), true));
        const auto boxes = cardBoxes(layout, *paper);
        // The first pass uses the typical gang, which may take several pages; the second fills
        // exactly one page with crowded characters.
        for (const bool full : {false, true}) {
          const std::vector<Character> all =
              full ? std::vector<Character>(boxes.size(), crowded()) : gang;
          const std::vector<Word> list = words(PdfFile(all, layout, *paper));
          const size_t perPage = boxes.size();
          for (size_t n = 0; n < all.size(); ++n) {
            // Character n sits in box n % perPage of page n / perPage: at four cards a page,
            // character 9 is in box 1 of page 2, counted from 0.
            const auto& b = boxes[n % perPage];
            // These starting values make a card without words fail: the height below comes out far
            // below zero, not as zero over zero.
            double top = 1e9, bottom = 0;
            for (const Word& w : list) {
              if (w.page != static_cast<int>(n / perPage)) continue;
              // A word belongs to the card that holds its centre. One that sticks out over the
              // edge is therefore still matched to its card, and the check that follows reports
              // it.
              const double cx = (w.x0 + w.x1) / 2, cy = (w.y0 + w.y1) / 2;
              if (cx < b[0] || cx > b[2] || cy < b[1] || cy > b[3]) continue;
              EXPECT_TRUE(w.x0 >= b[0] && w.x1 <= b[2] && w.y0 >= b[1] && w.y1 <= b[3]) << w.text;
              top = std::min(top, w.y0);
              bottom = std::max(bottom, w.y1);
            }
            // Measures from the top of the highest word to the foot of the lowest, so empty space
            // between sections counts as filled.
            EXPECT_GE((bottom - top) / (b[3] - b[1]), 0.7) << "card " << n << (full ? " full" : "");
          }
        }
      }
}

// A grey image: the PGM that pdftoppm writes.
struct Grey {
  // Zero sizes mean that no picture was read; the tests check for them before they use the pixels.
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;
};

// Reads the binary PGM form: the magic, width, height and greatest value as text, then one byte
// for each pixel, row by row. A missing file leaves the magic empty and gives an empty picture.
Grey readPgm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  Grey g;
  in >> magic >> g.width >> g.height >> maxValue;
  // Takes the single blank that ends the header. Skipping all white space instead would also
  // swallow first pixels whose bytes happen to equal a blank or a line end.
  in.get();
  if (magic != "P5") return {};
  // The cast comes before the product, so the multiplication is done in size_t and cannot overflow
  // an int.
  g.pixels.resize(static_cast<size_t>(g.width) * g.height);
  in.read(reinterpret_cast<char*>(g.pixels.data()), static_cast<std::streamsize>(g.pixels.size()));
  return g;
}

// The first page at `dpi` pixels an inch.
Grey render(const PdfFile& file, int dpi) {
  // With -singlefile the tool adds no page number, so the picture is the PDF's path with ".pgm"
  // after it, the name read and removed below.
  run("pdftoppm -r " + std::to_string(dpi) + " -gray -f 1 -l 1 -singlefile " + file.path + " " +
      file.path);
  Grey g = readPgm(file.path + ".pgm");
  std::filesystem::remove(file.path + ".pgm");
  return g;
}

// A fixed card page and sheet page of each edition, rendered, against their pictures in
// golden/handouts/: a page differs where under 2% of its pixels differ by more than a quarter
// of black, which a font or renderer update stays under and a moved section does not.
// KORVA_UPDATE_GOLDEN=1 writes the pictures instead, when the design changes on purpose.
TEST(Pdf, PagesLookAsTheirGoldenRenders) {
  for (const roster::Edition* edition :
       {&engine::kEdition20, &engine::kEdition10})
    for (Layout layout : {Layout::Card, Layout::Sheet}) {
      const formats::FormatEdition& format =
          edition == &engine::kEdition20 ? formats::kFormat20 : formats::kFormat10;
      const std::string name = layoutName(layout) + "-" + std::string(format.version);
      SCOPED_TRACE(name);
      std::vector<Character> all;
      // Four characters fill one page of cards. On the sheet only the first is seen, because
      // render() takes the first page alone.
      for (std::uint64_t i = 0; i < 4; ++i)
        all.push_back(
            roster::generateCharacter(*edition, nullptr, roster::characterSeed(2026, i), true));
      all[0].notes[0] = "Owes the Fixer 2,000eb; meets him at the Afterlife on Fridays.";
      // At 30 pixels an inch an A4 page is about 248 by 351, some 87,000 pixels, so the 2% allowed
      // below is roughly 1,740 of them.
      const Grey page = render(PdfFile(all, layout), 30);
      // Must come before the update branch, or a failed render would be written out as an empty
      // golden picture. It also keeps the share below from dividing by zero.
      ASSERT_GT(page.width, 0);
      const std::string path =
          std::string(KORVA_TEST_DATA) + "/formats/golden/handouts/" + name + ".pgm";
      if (const char* u = std::getenv("KORVA_UPDATE_GOLDEN"); u && std::string(u) == "1") {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // The header ends in exactly one line end after 255, which is what readPgm() takes off
        // before the pixels.
        std::ofstream(path, std::ios::binary)
            << "P5\n"
            << page.width << " " << page.height << "\n255\n"
            << std::string(page.pixels.begin(), page.pixels.end());
        continue;
      }
      const Grey golden = readPgm(path);
      // A missing picture reads as width 0 and stops here. Both sizes must agree before the loop,
      // which uses one index for both pixel arrays.
      ASSERT_EQ(golden.width, page.width) << path << " missing; KORVA_UPDATE_GOLDEN=1 writes it";
      ASSERT_EQ(golden.height, page.height);
      // The bytes are widened to int before the subtraction, so the difference keeps its sign
      // until abs. Against white, 190 counts as different (65) and 191 does not (64).
      size_t differ = 0;
      for (size_t i = 0; i < page.pixels.size(); ++i)
        differ += std::abs(page.pixels[i] - golden.pixels[i]) > 64;
      EXPECT_LT(static_cast<double>(differ) / static_cast<double>(page.pixels.size()), 0.02);
    }
}

// Every rendered pixel of the margin strips is white, and every word box of pdftotext lies in
// the printable area and overlaps no other word.
TEST(Pdf, TextStaysInsideThePrintableAreaAndOverlapsNothing) {
  const std::vector<Character> all = {crowded(), crowded(), crowded(), crowded(), crowded()};
  for (const formats::Paper* paper : {&formats::kA4, &formats::kLetter}) {
    for (Layout layout : kLayouts) {
      SCOPED_TRACE(std::string(paper->name) + " " + layoutName(layout));
      const PdfFile file(all, layout, *paper);
      // 36 pixels a inch: a millimetre is 1.4 pixels; the strips stop 1 mm short of the margin.
      const Grey page = render(file, 36);
      const int w = page.width, h = page.height;
      const std::vector<unsigned char>& pixels = page.pixels;
      ASSERT_GT(w, 0);
      // Rounded down to whole pixels, which keeps the strip on the outer side of the margin: a
      // margin of 10 mm, for instance, would give 12 pixels from 12.75.
      const int strip = static_cast<int>((formats::kMarginMm - 1) * 36 / 25.4);
      int dark = 0;
      // Any value but 255 counts, so even the pale edge of a smoothed letter in the strip fails.
      // Only the first page is rendered, while the word boxes below are checked on every page.
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          if ((x < strip || x >= w - strip || y < strip || y >= h - strip) &&
              pixels[static_cast<size_t>(y) * w + x] != 255)
            ++dark;
      EXPECT_EQ(dark, 0);

      const std::string boxes = run("pdftotext -bbox " + file.path + " -");
      // Half a point of slack on each side allows for the rounding of the reported boxes.
      const double margin = formats::kMarginMm * formats::kPointsPerMm - 0.5;
      const double width = paper->widthMm * formats::kPointsPerMm;
      const double height = paper->heightMm * formats::kPointsPerMm;
      const std::regex word(
          "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">");
      std::istringstream pages(boxes);
      std::vector<std::array<double, 4>> onPage;
      // Checks the words gathered for one page and empties the list for the next. Boxes of
      // different pages share the same coordinates, so mixing them would report overlaps that are
      // not there.
      auto checkPage = [&] {
        for (size_t i = 0; i < onPage.size(); ++i) {
          const auto& a = onPage[i];
          EXPECT_TRUE(a[0] >= margin && a[1] >= margin && a[2] <= width - margin &&
                      a[3] <= height - margin)
              << a[0] << "," << a[1] << " " << a[2] << "," << a[3];
          for (size_t j = i + 1; j < onPage.size(); ++j) {
            const auto& b = onPage[j];
            // Boxes of neighbouring lines touch; a true overlap is more than a point deep.
            const double dx = std::min(a[2], b[2]) - std::max(a[0], b[0]);
            const double dy = std::min(a[3], b[3]) - std::max(a[1], b[1]);
            // Each extent is negative when the boxes are apart on that axis. Spans 10 to 30 and 28
            // to 50 give 2, which counts as an overlap only if the other axis is also more than 1.
            EXPECT_FALSE(dx > 1 && dy > 1) << "words " << i << " and " << j;
          }
        }
        onPage.clear();
      };
      size_t words = 0;
      for (std::string line; std::getline(pages, line);) {
        // A new page element closes the page before it; at the first one the list is still empty
        // and the check does nothing.
        if (line.find("<page") != std::string::npos) checkPage();
        std::smatch m;
        if (std::regex_search(line, m, word)) {
          onPage.push_back({std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])});
          ++words;
        }
      }
      // The last page has no page element after it, so it is checked here.
      checkPage();
      EXPECT_GT(words, 100u);
    }
  }
}

// The stream is bad before the first byte, yet begin() and write() are expected to pass; the
// failure has to surface as a FormatError from end().
TEST(Pdf, AStreamThatFailsIsReported) {
  std::ostringstream out;
  out.setstate(std::ios::badbit);
  auto writer = pdf::makePdfWriter(out);
  writer->begin();
  writer->write(generated(1)[0]);
  EXPECT_THROW(writer->end(), formats::FormatError);
}

// Characters whose body covers every band of both editions, and past them.
std::vector<Character> everyBodyType() {
  std::vector<Character> all;
  for (const formats::FormatEdition* e : {&formats::kFormat20, &formats::kFormat10}) {
    for (int body = 0; body <= 12; ++body) {
      Character c = formats_test::fullCharacter(*e);
      c.stats[8] = body;
      // Where the edition stores skill names the current value is set as well, so that both body
      // values agree.
      if (e->storesSkillNames()) c.current[2] = body;
      // Multiplying by 3 modulo 11 gives 0, 3, 6, 9, 1, 4, 7, 10, 2, 5, 8, 0, 3 over the thirteen
      // bodies, so each MOVE from 0 to 10 occurs and body and MOVE do not rise together.
      c.stats[7] = (body * 3) % 11;  // MOVE 0 to 10
      all.push_back(c);
    }
  }
  Character blank = formats_test::fullCharacter(formats::kFormat20);
  // Covers the case of a current value that is not there at all, as opposed to zero.
  blank.current[2].reset();
  all.push_back(blank);
  return all;
}

// What the printer form prints in fields 101..108 for the character's stored record.
std::map<std::string, std::string> formFields(const Character& c) {
  editions::WorkingRecord r;
  // The stored fields must be in the record before writePrintValues() runs, since it computes from
  // them and leaves its results in the same record.
  formats::toRecord(c, r);
  const print::PrintEdition& e =
      c.edition == &formats::kFormat10 ? print::kPrint10 : print::kPrint20;
  print::writePrintValues(r, e);
  std::map<std::string, std::string> f;
  f["derived.bodyType"] = r[101];
  // For an edition that does not write these two, their keys stay out of the map, and the test
  // reads a missing key as an empty value.
  if (e.writesBodyCopyAndModifier) {
    f["derived.bodyTypeModifier"] = r[108];
    // Trims the blanks on both sides: "  7 " has its first and last other character at 2, so one
    // character is kept. A field of blanks alone becomes empty.
    const size_t first = r[107].find_first_not_of(' ');
    f["derived.body"] = first == std::string::npos
                            ? ""
                            : r[107].substr(first, r[107].find_last_not_of(' ') + 1 - first);
  }
  f["derived.moveMultiple"] = r[102];
  f["derived.moveFraction"] = r[103];
  f["derived.bodyTimes3"] = r[104];
  f["derived.bodyTimes20"] = r[105];
  f["derived.bodyTimes5"] = r[106];
  return f;
}

TEST(Derived, EveryFormatShowsWhatThePrintedFormComputes) {
  const auto all = everyBodyType();
  std::set<std::string> bodyTypes;
  std::ostringstream json, csv;
  formats::writeAll(formats::Format::Json, json, all);
  formats::writeAll(formats::Format::Csv, csv, all);
  const auto documents = nlohmann::json::parse(json.str());
  std::istringstream csvLines(csv.str());
  std::string header;
  // Takes the heading off, so that each later getline yields the row of the character with the
  // same index.
  std::getline(csvLines, header);
  for (size_t i = 0; i < all.size(); ++i) {
    const Character& c = all[i];
    SCOPED_TRACE(std::string(c.edition->version) + " body " + formats::numberText(c.stats[8]));
    const auto form = formFields(c);
    const formats::DerivedValues derived = formats::derivedValues(c);
    std::string row;
    std::getline(csvLines, row);
    // The derived cells are the last eight; none holds a comma.
    size_t at = row.size();
    // Each step moves to the next comma on the left, so the tail starts with the comma before the
    // eighth cell from the end. The expected text is built the same way, with a comma before each
    // value.
    for (int k = 0; k < 8; ++k) at = row.rfind(',', at - 1);
    const std::string csvTail = row.substr(at);
    std::string expectedTail;
    for (const formats::DerivedValue& d : derived) {
      const auto it = form.find(std::string(d.path));
      const std::string printed = it == form.end() ? "" : it->second;
      EXPECT_EQ(d.text, printed) << d.path;
      // Gathers the body types met, so the check after the loop can prove that the characters
      // reached every band.
      if (d.path == "derived.bodyType") bodyTypes.insert(printed);
      // JSON: the same as a number, a text or null.
      const auto& member = documents[i]["derived"][std::string(d.path.substr(8))];
      // The empty case has to come first, because std::stod throws on an empty text.
      if (printed.empty())
        EXPECT_TRUE(member.is_null()) << d.path;
      else if (d.number)
        EXPECT_DOUBLE_EQ(member.get<double>(), std::stod(printed)) << d.path;
      else
        EXPECT_EQ(member.get<std::string>(), printed) << d.path;
      expectedTail += "," + (d.number ? formats::derivedNumber(d) : d.text);
    }
    // Rows end in a carriage return and a line feed; getline removes only the line feed.
    EXPECT_EQ(csvTail, expectedTail + "\r");
    // The handouts show each value under a label a player reads.
    {
      std::ostringstream out;
      formats::writeAll(formats::Format::Html, out, {c});
      const formats::Handout h = formats::handoutOf(c, {});
      size_t pairs = 0;
      for (const auto* values : {&h.body, &h.move})
        for (const formats::Pair& p : *values) {
          ++pairs;
          EXPECT_NE(out.str().find(p.label + ":</b> " + p.value), std::string::npos) << p.label;
        }
      // Equal counts show that the handout leaves out the empty values and adds no pair of its
      // own, which the search for each pair could not tell.
      size_t shown = 0;
      for (const formats::DerivedValue& d : derived) shown += !d.text.empty();
      EXPECT_EQ(pairs, shown);
    }
    // The other sheet-like formats show the form's labels and values.
    for (formats::Format f : {formats::Format::Text, formats::Format::Markdown}) {
      std::ostringstream out;
      formats::writeAll(f, out, {c});
      for (const formats::DerivedValue& d : derived)
        if (!d.text.empty()) {
          const std::string shown = std::string(d.label) + ": " + d.text;
          const std::string escaped = std::string(d.label) + ": \\" + d.text;  // Markdown's "\-"
          EXPECT_TRUE(out.str().find(shown) != std::string::npos ||
                      out.str().find(escaped) != std::string::npos)
              << static_cast<int>(f) << " " << shown;
        }
    }
  }
  // Compares the whole set, so both a band that no character reached and an unexpected type fail.
  EXPECT_EQ(bodyTypes, (std::set<std::string>{"", "SH", "VW", "W", "A", "S", "VS"}));
  EXPECT_NE(header.find(",derived.bodyType,derived.bodyTypeModifier,"), std::string::npos);
}

TEST(Derived, ImportIgnoresThemAndRecomputes) {
  Character c = generated(1)[0];
  std::ostringstream json;
  formats::writeAll(formats::Format::Json, json, {c});
  // The ordered form keeps the members in their written order when the document is changed and
  // dumped.
  auto document = nlohmann::ordered_json::parse(json.str());
  // Plants false values, one of them a text where a number belongs. The character must still read
  // back equal, and writing it again must give the first output byte for byte.
  document[0]["derived"] = {{"bodyType", "VW"}, {"bodyTypeModifier", 9}, {"body", "lots"}};
  const auto read = json_oracle::readJson(document.dump());
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0], c);
  std::ostringstream again;
  formats::writeAll(formats::Format::Json, again, read);
  EXPECT_EQ(again.str(), json.str());
}

TEST(Paper, SettingsInPaperconfsOrder) {
  using P = std::optional<std::string_view>;
  using L = std::optional<std::pair<int, int>>;
  // The three settings stand in order of precedence: environment, file, locale. An empty
  // environment value or file passes the choice on, but an unknown name does not: "legal" gives A4
  // although the locale has the size of Letter. The locale pair is width and height in
  // millimetres.
  struct Case {
    P env;
    P file;
    L locale;
    const formats::Paper* paper;
  } cases[] = {
      {std::nullopt, std::nullopt, std::nullopt, &formats::kA4},
      {"letter", "a4\n", L({210, 297}), &formats::kLetter},
      {"Letter", std::nullopt, std::nullopt, &formats::kLetter},
      {"", "# paper\nletter\n", std::nullopt, &formats::kLetter},
      {std::nullopt, "a4", L({216, 279}), &formats::kA4},
      {std::nullopt, "", L({216, 279}), &formats::kLetter},
      {std::nullopt, std::nullopt, L({210, 297}), &formats::kA4},
      {"legal", std::nullopt, L({216, 279}), &formats::kA4},
  };
  // Compares addresses, so the function must return a reference to one of the shared paper objects
  // and not to a copy.
  for (const Case& c : cases)
    EXPECT_EQ(&formats::paperFromSettings(c.env, c.file, c.locale), c.paper)
        << c.env.value_or("-") << "/" << c.file.value_or("-");
  // Names match whatever their case, and an unknown one gives a null pointer that callers have to
  // check.
  EXPECT_EQ(formats::paperNamed("A4"), &formats::kA4);
  EXPECT_EQ(formats::paperNamed("a5"), nullptr);
}

}  // namespace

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
#include "formats/writer.h"
#include "pdf/pdf_writer.h"
#include "print/print_edition.h"
#include "print/print_values.h"
#include "roster/batch.h"

namespace {

using formats::Character;
using formats::Layout;

std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return out;
  std::array<char, 4096> buf;
  for (size_t n; (n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0;) out.append(buf.data(), n);
  ::pclose(pipe);
  return out;
}

// A PDF file of the characters, removed with the fixture.
struct PdfFile {
  std::string path;
  PdfFile(const std::vector<Character>& all, Layout layout,
          const formats::Paper& paper = formats::kA4) {
    path = (std::filesystem::temp_directory_path() /
            ("korva_pdf_" + std::to_string(::getpid()) + "_" + std::to_string(next++) + ".pdf"))
               .string();
    std::ofstream out(path, std::ios::binary);
    auto writer = pdf::makePdfWriter(out, {layout, &paper});
    writer->begin();
    for (const Character& c : all) writer->write(c);
    writer->end();
  }
  ~PdfFile() { std::filesystem::remove(path); }
  int pages() const {
    std::smatch m;
    const std::string info = run("pdfinfo " + path);
    return std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : -1;
  }
  static inline int next = 0;
};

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
  for (int n = 0; n < 10; ++n)
    c.notes[n] = "Note " + std::to_string(n + 1) + ": a line of notes that fills much of its " +
                 "seventy-five places.";
  return c;
}

// Blanks and line ends as one blank; a line broken after a hyphen joined again.
std::string squeezed(const std::string& text) {
  return std::regex_replace(std::regex_replace(text, std::regex("\\s+"), " "), std::regex("- "),
                            "-");
}

TEST(Pdf, PagesPerLayout) {
  struct Case {
    Layout layout;
    int characters;
    int pages;
  } cases[] = {{Layout::Sheet, 5, 5},
               {Layout::Card, 5, 2},
               {Layout::Card, 4, 1},
               {Layout::Card, 1000, 250},
               {Layout::Sheet, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.characters) + (c.layout == Layout::Card ? " cards" : " sheets"));
    EXPECT_EQ(PdfFile(generated(c.characters), c.layout).pages(), c.pages);
  }
  // A crowded character is set smaller, never split.
  EXPECT_EQ(PdfFile({crowded()}, Layout::Sheet).pages(), 1);
  EXPECT_EQ(PdfFile({crowded(), crowded(), crowded(), crowded()}, Layout::Card).pages(), 1);
}

TEST(Pdf, EveryValueIsTextAndEveryFontIsEmbedded) {
  const std::vector<Character> all = {crowded(), generated(1)[0],
                                      formats_test::fullCharacter(formats::kFormat10)};
  for (Layout layout : {Layout::Sheet, Layout::Card}) {
    SCOPED_TRACE(layout == Layout::Card ? "card" : "sheet");
    const PdfFile file(all, layout);
    const std::string text = squeezed(run("pdftotext " + file.path + " -"));
    for (const Character& c : all) {
      formats::forEachValue(c, [&](const editions::FieldEntry& entry, int, const auto& value) {
        std::string shown;
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, formats::Number>)
          shown = formats::numberText(value);
        else
          shown = squeezed(value);
        // pdftotext drops the hyphen where a line breaks after one ("Anti-" "Dazzle").
        std::string unhyphenated = shown;
        std::erase(unhyphenated, '-');
        EXPECT_TRUE(text.find(shown) != std::string::npos ||
                    text.find(unhyphenated) != std::string::npos)
            << entry.key << ": " << shown;
      });
      for (const formats::DerivedValue& d : formats::derivedValues(c))
        if (!d.text.empty()) {
          EXPECT_NE(text.find(std::string(d.label) + ": " + d.text), std::string::npos) << d.path;
        }
    }
    const std::string fonts = run("pdffonts " + file.path);
    std::istringstream lines(fonts);
    int rows = 0;
    for (std::string line; std::getline(lines, line);) {
      if (line.find("DejaVu") == std::string::npos) continue;
      ++rows;
      EXPECT_NE(line.find(" yes yes yes "), std::string::npos) << line;  // embedded subset
    }
    EXPECT_GT(rows, 0) << fonts;
  }
}

// Every rendered pixel of the margin strips is white, and every word box of pdftotext lies in
// the printable area and overlaps no other word.
TEST(Pdf, TextStaysInsideThePrintableAreaAndOverlapsNothing) {
  const std::vector<Character> all = {crowded(), crowded(), crowded(), crowded(), crowded()};
  for (const formats::Paper* paper : {&formats::kA4, &formats::kLetter}) {
    for (Layout layout : {Layout::Sheet, Layout::Card}) {
      SCOPED_TRACE(std::string(paper->name) + (layout == Layout::Card ? " card" : " sheet"));
      const PdfFile file(all, layout, *paper);
      // 36 pixels a inch: a millimetre is 1.4 pixels; the strips stop 1 mm short of the margin.
      const std::string image = file.path + ".pgm";
      run("pdftoppm -r 36 -gray -f 1 -l 1 -singlefile " + file.path + " " + file.path);
      std::ifstream in(image, std::ios::binary);
      std::string magic;
      int w = 0, h = 0, maxValue = 0;
      in >> magic >> w >> h >> maxValue;
      in.get();
      std::vector<unsigned char> pixels(static_cast<size_t>(w) * h);
      in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
      std::filesystem::remove(image);
      ASSERT_EQ(magic, "P5");
      const int strip = static_cast<int>((formats::kMarginMm - 1) * 36 / 25.4);
      int dark = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          if ((x < strip || x >= w - strip || y < strip || y >= h - strip) &&
              pixels[static_cast<size_t>(y) * w + x] != 255)
            ++dark;
      EXPECT_EQ(dark, 0);

      const std::string boxes = run("pdftotext -bbox " + file.path + " -");
      const double margin = formats::kMarginMm * formats::kPointsPerMm - 0.5;
      const double width = paper->widthMm * formats::kPointsPerMm;
      const double height = paper->heightMm * formats::kPointsPerMm;
      const std::regex word(
          "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">");
      std::istringstream pages(boxes);
      std::vector<std::array<double, 4>> onPage;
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
            EXPECT_FALSE(dx > 1 && dy > 1) << "words " << i << " and " << j;
          }
        }
        onPage.clear();
      };
      size_t words = 0;
      for (std::string line; std::getline(pages, line);) {
        if (line.find("<page") != std::string::npos) checkPage();
        std::smatch m;
        if (std::regex_search(line, m, word)) {
          onPage.push_back({std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])});
          ++words;
        }
      }
      checkPage();
      EXPECT_GT(words, 100u);
    }
  }
}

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
      if (e->storesSkillNames()) c.current[2] = body;
      c.stats[7] = (body * 3) % 11;  // MOVE 0 to 10
      all.push_back(c);
    }
  }
  Character blank = formats_test::fullCharacter(formats::kFormat20);
  blank.current[2].reset();
  all.push_back(blank);
  return all;
}

// What the printer form prints in fields 101..108 for the character's stored record.
std::map<std::string, std::string> formFields(const Character& c) {
  editions::WorkingRecord r;
  formats::toRecord(c, r);
  const print::PrintEdition& e =
      c.edition == &formats::kFormat10 ? print::kPrint10 : print::kPrint20;
  print::writePrintValues(r, e);
  std::map<std::string, std::string> f;
  f["derived.bodyType"] = r[101];
  if (e.writesBodyCopyAndModifier) {
    f["derived.bodyTypeModifier"] = r[108];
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
    for (int k = 0; k < 8; ++k) at = row.rfind(',', at - 1);
    const std::string csvTail = row.substr(at);
    std::string expectedTail;
    for (const formats::DerivedValue& d : derived) {
      const auto it = form.find(std::string(d.path));
      const std::string printed = it == form.end() ? "" : it->second;
      EXPECT_EQ(d.text, printed) << d.path;
      if (d.path == "derived.bodyType") bodyTypes.insert(printed);
      // JSON: the same as a number, a text or null.
      const auto& member = documents[i]["derived"][std::string(d.path.substr(8))];
      if (printed.empty())
        EXPECT_TRUE(member.is_null()) << d.path;
      else if (d.number)
        EXPECT_DOUBLE_EQ(member.get<double>(), std::stod(printed)) << d.path;
      else
        EXPECT_EQ(member.get<std::string>(), printed) << d.path;
      expectedTail += "," + (d.number ? formats::derivedNumber(d) : d.text);
    }
    EXPECT_EQ(csvTail, expectedTail + "\r");
    // The sheet-like formats show the form's labels and values.
    for (formats::Format f :
         {formats::Format::Text, formats::Format::Markdown, formats::Format::Html}) {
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
  EXPECT_EQ(bodyTypes, (std::set<std::string>{"", "SH", "VW", "W", "A", "S", "VS"}));
  EXPECT_NE(header.find(",derived.bodyType,derived.bodyTypeModifier,"), std::string::npos);
}

TEST(Derived, ImportIgnoresThemAndRecomputes) {
  Character c = generated(1)[0];
  std::ostringstream json;
  formats::writeAll(formats::Format::Json, json, {c});
  auto document = nlohmann::ordered_json::parse(json.str());
  document[0]["derived"] = {{"bodyType", "VW"}, {"bodyTypeModifier", 9}, {"body", "lots"}};
  const auto read = formats::readJson(document.dump());
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0], c);
  std::ostringstream again;
  formats::writeAll(formats::Format::Json, again, read);
  EXPECT_EQ(again.str(), json.str());
}

TEST(Paper, SettingsInPaperconfsOrder) {
  using P = std::optional<std::string_view>;
  using L = std::optional<std::pair<int, int>>;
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
  for (const Case& c : cases)
    EXPECT_EQ(&formats::paperFromSettings(c.env, c.file, c.locale), c.paper)
        << c.env.value_or("-") << "/" << c.file.value_or("-");
  EXPECT_EQ(formats::paperNamed("A4"), &formats::kA4);
  EXPECT_EQ(formats::paperNamed("a5"), nullptr);
}

}  // namespace

// korvanpc's PDF and printable HTML end to end: the built tool writes them, pdfinfo counts the
// pages, and headless Chromium's print of the HTML gives the pages of the native PDF.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "command_output.h"

namespace {

namespace fs = std::filesystem;

// The process id keeps test processes running side by side apart. Tests within one process share
// the path, and the destructor empties it between them. The / operator gives a string, ready for a
// command line.
struct Folder {
  fs::path path = fs::temp_directory_path() / ("korva_pdf_e2e_" + std::to_string(::getpid()));
  Folder() { fs::create_directories(path); }
  ~Folder() { fs::remove_all(path); }
  std::string operator/(const std::string& name) const { return (path / name).string(); }
};

std::string korvanpc() {
  return e2e::shellQuoted(std::string(KORVA_RUN_DIR) + "/korvanpc");
}

// Picks the number out of a line such as "Pages:   2". Without such a line, as when pdfinfo fails,
// the result is -1, which matches no expected count.
int pages(const std::string& pdf) {
  const e2e::CommandResult info = e2e::runCommand("pdfinfo " + e2e::shellQuoted(pdf));
  std::smatch m;
  return std::regex_search(info.output, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : -1;
}

TEST(PdfE2e, AGangOfFourCardsIsOnePage) {
  Folder dir;
  const auto r = e2e::runCommand(korvanpc() + " generate --role solo --count 4 --seed 1 --output " +
                                 e2e::shellQuoted(dir / "gang.pdf") + " --layout card");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(pages(dir / "gang.pdf"), 1);
}

// --no-notes makes a player's handout of the same characters: everything but the notes.
TEST(PdfE2e, NoNotesLeavesTheGameMastersSecretsOff) {
  Folder dir;
  for (const char* layout : {"sheet", "card", "roster"})
    for (const char* format : {"pdf", "html"}) {
      SCOPED_TRACE(std::string(layout) + " " + format);
      const std::string file = dir / (std::string("gang.") + format);
      const std::string options =
          " generate --count 2 --seed 3 --note \"Secret: the Fixer\" "
          "--layout " +
          std::string(layout) + " --output " + e2e::shellQuoted(file);
      auto text = [&] {
        return std::string(format) == "pdf"
                   ? e2e::runCommand("pdftotext " + e2e::shellQuoted(file) + " -").output
                   : e2e::runCommand("sed -e 's/<[^>]*>//g' " + e2e::shellQuoted(file)).output;
      };
      ASSERT_EQ(e2e::runCommand(korvanpc() + options).status, 0);
      EXPECT_NE(text().find("Secret: the Fixer"), std::string::npos);
      ASSERT_EQ(e2e::runCommand(korvanpc() + options + " --no-notes").status, 0);
      const std::string without = text();
      EXPECT_EQ(without.find("Secret"), std::string::npos);
      EXPECT_NE(without.find("Weapon"), std::string::npos);
    }
}

// korvanpc opens its PDF writer beside itself, or in lib/korvantis/modules beside its bin/; without
// a module it can load, a PDF is refused in words, no file is left, and the other formats work.
TEST(PdfE2e, APdfWithoutTheModuleIsRefusedAndOtherFormatsStillWork) {
  Folder dir;
  fs::create_directories(dir.path / "bin");
  fs::copy_file(std::string(KORVA_RUN_DIR) + "/korvanpc", dir / "bin/korvanpc");
  const std::string tool = e2e::shellQuoted(dir / "bin/korvanpc");
  const std::string pdf =
      " generate --count 2 --seed 1 --output " + e2e::shellQuoted(dir / "a.pdf");
  const auto absent = e2e::runCommand(tool + pdf);
  EXPECT_EQ(absent.status, 1);
  EXPECT_EQ(absent.output, "korvanpc: the PDF writer cannot be loaded: no libkorva_pdf.so beside " +
                               (dir / "bin/korvanpc") + " or in " +
                               (dir / "lib/korvantis/modules") + "\n");
  EXPECT_FALSE(fs::exists(dir / "a.pdf"));
  const auto json = e2e::runCommand(tool + " generate --count 2 --seed 1 --format json");
  EXPECT_EQ(json.status, 0) << json.output;

  // A file there that is no library is reported as it is, not passed over.
  fs::create_directories(dir.path / "lib/korvantis/modules");
  { std::ofstream(dir / "lib/korvantis/modules/libkorva_pdf.so") << "not a library\n"; }
  const auto broken = e2e::runCommand(tool + pdf);
  EXPECT_EQ(broken.status, 1);
  EXPECT_TRUE(broken.output.starts_with("korvanpc: the PDF writer cannot be loaded: " +
                                        (dir / "lib/korvantis/modules/libkorva_pdf.so") + ": "))
      << broken.output;

  // The installed place, as a package lays it out.
  fs::copy_file(std::string(KORVA_RUN_DIR) + "/libkorva_pdf.so",
                dir / "lib/korvantis/modules/libkorva_pdf.so",
                fs::copy_options::overwrite_existing);
  const auto installed = e2e::runCommand(tool + pdf);
  ASSERT_EQ(installed.status, 0) << installed.output;
  EXPECT_EQ(pages(dir / "a.pdf"), 2);
  // The writer's own failure comes back through the module in its words.
  const auto full =
      e2e::runCommand("{ " + tool + " generate --count 2 --seed 1 --format pdf >/dev/full; }");
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.output, "korvanpc: cannot make the PDF: error while writing to output stream\n");
}

TEST(PdfE2e, ChromiumPrintsTheHtmlOnThePagesOfThePdf) {
  Folder dir;
  struct Case {
    const char* layout;
    const char* paper;
    int pages;
  } cases[] = {{"sheet", "a4", 5},
               {"card", "a4", 2},
               {"card", "letter", 2},
               {"mini", "a4", 1},
               {"roster", "letter", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.layout) + " " + c.paper);
    const std::string options =
        std::string(" generate --count 5 --seed 4 --layout ") + c.layout + " --paper " + c.paper;
    const std::string pdf = dir / "native.pdf", html = dir / "page.html",
                      printed = dir / "printed.pdf";
    ASSERT_EQ(e2e::runCommand(korvanpc() + options + " --format pdf --output " + pdf).status, 0);
    ASSERT_EQ(e2e::runCommand(korvanpc() + options + " --format html --output " + html).status, 0);
    const auto r = e2e::runCommand(
        "timeout 120 chromium --headless --no-sandbox --disable-gpu --no-pdf-header-footer "
        "--user-data-dir=" +
        e2e::shellQuoted(dir / "profile") + " --print-to-pdf=" + e2e::shellQuoted(printed) + " " +
        e2e::shellQuoted(html));
    ASSERT_TRUE(fs::exists(printed)) << r.output;
    EXPECT_EQ(pages(pdf), c.pages);
    EXPECT_EQ(pages(printed), c.pages);
    fs::remove(printed);
  }
}

}  // namespace

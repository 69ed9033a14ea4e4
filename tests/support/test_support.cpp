// Shared test helpers.
#include "support/test_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/cp437.h"
#include "platform/keys.h"

namespace testing_support {
namespace {

using CellAt = std::function<platform::Cell(int row, int col)>;

// A run that passes the right edge is cut there: col 78 with len 10 reads three cells. The cells
// hold code page bytes, so the result can have more bytes than len once it is UTF-8.
std::string cellText(const CellAt& at, int row, int col, int len) {
  std::string bytes;
  for (int c = col; c < col + len && c <= platform::kCols; ++c)
    bytes += static_cast<char>(at(row, c).ch);
  return cp437::toUtf8(bytes);
}

// The high four bits come first, so attribute 0x1F is written as "1F". The unsigned type keeps
// both indexes within 0 to 15.
std::string attributeRow(const CellAt& at, int row) {
  static const char* hex = "0123456789ABCDEF";
  std::string attrs;
  for (int c = 1; c <= platform::kCols; ++c) {
    const unsigned char a = at(row, c).attr;
    attrs += hex[a >> 4];
    attrs += hex[a & 15];
  }
  return attrs;
}

// Golden files hold exactly this layout, so a change here makes the stored ones differ.
std::string dump(const CellAt& at) {
  std::string text, attrs;
  for (int r = 1; r <= platform::kRows; ++r) {
    text += cellText(at, r, 1, platform::kCols) + "\n";
    attrs += attributeRow(at, r) + "\n";
  }
  return text + "--\n" + attrs;
}

// The reader keeps a reference to the console, so it must not outlive it.
CellAt cellsOf(const console::Console& con) {
  return [&con](int r, int c) { return con.cell(r, c); };
}

CellAt cellsOf(const platform::Frame& f) {
  return [&f](int r, int c) { return f.at(r, c); };
}

}  // namespace

std::string rowText(const console::Console& con, int row) {
  return cellText(cellsOf(con), row, 1, platform::kCols);
}

std::string textAt(const console::Console& con, int row, int col, int len) {
  return cellText(cellsOf(con), row, col, len);
}

std::vector<std::string> screenText(const console::Console& con) {
  std::vector<std::string> rows;
  for (int r = 1; r <= platform::kRows; ++r) rows.push_back(rowText(con, r));
  return rows;
}

std::vector<std::string> screenAttributes(const console::Console& con) {
  std::vector<std::string> rows;
  for (int r = 1; r <= platform::kRows; ++r) rows.push_back(attributeRow(cellsOf(con), r));
  return rows;
}

std::string frameRow(const platform::Frame& f, int row) {
  return cellText(cellsOf(f), row, 1, platform::kCols);
}

std::string frameText(const platform::Frame& f, int row, int col, int len) {
  return cellText(cellsOf(f), row, col, len);
}

std::string compareWithGoldenText(const std::string& actual, const std::string& name) {
  const std::string path = std::string(KORVA_TEST_DATA) + "/golden/" + name + ".txt";
  // Only the value "1" rewrites the file; the empty result then lets the test pass whatever the
  // screen shows.
  if (const char* u = std::getenv("KORVA_UPDATE_GOLDEN"); u && std::string(u) == "1") {
    std::ofstream(path, std::ios::binary) << actual;
    return "";
  }
  // Binary mode keeps line ends as stored, so the comparison is byte for byte.
  std::ifstream in(path, std::ios::binary);
  if (!in) return "golden file " + path + " missing; actual:\n" + actual;
  std::stringstream expected;
  expected << in.rdbuf();
  if (expected.str() == actual) return "";
  return "differs from " + path + "; actual:\n" + actual;
}

std::string compareWithGolden(const console::Console& con, const std::string& name) {
  return compareWithGoldenText(dump(cellsOf(con)), name);
}

std::string compareWithGolden(const platform::Frame& frame, const std::string& name) {
  return compareWithGoldenText(dump(cellsOf(frame)), name);
}

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "korva-test-XXXXXX").string();
  // mkdtemp replaces the six X characters in the string itself, so the path is taken only after
  // the call.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  // The error code overload reports a failure here instead of throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

// The old directory is read before the change. If the change throws, no destructor runs and
// nothing needs restoring.
ChangeDir::ChangeDir(const std::filesystem::path& to) : old_(std::filesystem::current_path()) {
  std::filesystem::current_path(to);
}

ChangeDir::~ChangeDir() {
  // Declared after a TempDir, this object is destroyed first, so the process has left the folder
  // before it is removed.
  std::error_code ec;
  std::filesystem::current_path(old_, ec);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  // A file that did not open supplies no characters, which leaves the result empty.
  s << in.rdbuf();
  return s.str();
}

}  // namespace testing_support

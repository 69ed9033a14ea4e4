// Shared test helpers.
#include "support/test_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/cp437.h"
#include "platform/keys.h"

namespace testing_support {

std::string rowText(const console::Console& con, int row) {
  std::string bytes;
  for (int c = 1; c <= console::kCols; ++c) bytes += static_cast<char>(con.cell(row, c).ch);
  return cp437::toUtf8(bytes);
}

std::string textAt(const console::Console& con, int row, int col, int len) {
  std::string bytes;
  for (int c = col; c < col + len; ++c) bytes += static_cast<char>(con.cell(row, c).ch);
  return cp437::toUtf8(bytes);
}

std::vector<std::string> screenText(const console::Console& con) {
  std::vector<std::string> rows;
  for (int r = 1; r <= console::kRows; ++r) rows.push_back(rowText(con, r));
  return rows;
}

std::vector<std::string> screenAttributes(const console::Console& con) {
  std::vector<std::string> rows;
  static const char* hex = "0123456789ABCDEF";
  for (int r = 1; r <= console::kRows; ++r) {
    std::string row;
    for (int c = 1; c <= console::kCols; ++c) {
      unsigned char a = con.cell(r, c).attr;
      row += hex[a >> 4];
      row += hex[a & 15];
    }
    rows.push_back(row);
  }
  return rows;
}

std::string compareWithGolden(const console::Console& con, const std::string& name) {
  std::ostringstream actual;
  for (auto& r : screenText(con)) actual << r << "\n";
  actual << "--\n";
  for (auto& r : screenAttributes(con)) actual << r << "\n";
  std::string path = std::string(KORVA_TEST_DATA) + "/golden/" + name + ".txt";
  if (const char* u = std::getenv("KORVA_UPDATE_GOLDEN"); u && std::string(u) == "1") {
    std::ofstream(path, std::ios::binary) << actual.str();
    return "";
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return "golden file " + path + " missing; actual screen:\n" + actual.str();
  std::stringstream expected;
  expected << in.rdbuf();
  if (expected.str() == actual.str()) return "";
  return "screen differs from " + path + "; actual screen:\n" + actual.str();
}

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "korva-test-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

ChangeDir::ChangeDir(const std::filesystem::path& to) : old_(std::filesystem::current_path()) {
  std::filesystem::current_path(to);
}

ChangeDir::~ChangeDir() {
  std::error_code ec;
  std::filesystem::current_path(old_, ec);
}

void HeadlessConsole::keys(const std::string& notation) {
  terminal.push(keys::parse(notation));
}

void HeadlessConsole::typeAhead(const std::string& notation) {
  terminal.typeAhead(keys::parse(notation));
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

platform::Recovery ScriptedTrap::HandleRuntimeError(int number, int) {
  seen.push_back(number);
  if (answers.empty()) return platform::Recovery::Abandon;
  platform::Recovery r = answers.front();
  answers.erase(answers.begin());
  return r;
}

}  // namespace testing_support

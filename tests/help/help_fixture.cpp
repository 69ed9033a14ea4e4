// Shared pieces of the help tests.
#include "help/help_fixture.h"

#include "platform/cp437.h"
#include "platform/keys.h"

namespace help_test {

// The length counts screen cells, not bytes: a box-drawing character is one cell but three bytes
// in the UTF-8 result.
std::string frameText(const platform::Frame& f, int row, int col, int len) {
  std::string bytes;
  for (int c = col; c < col + len; ++c) bytes += static_cast<char>(f.at(row, c).ch);
  return cp437::toUtf8(bytes);
}

void Folder::keys(const std::string& notation) {
  terminal.push(keys::parse(notation));
}

}  // namespace help_test

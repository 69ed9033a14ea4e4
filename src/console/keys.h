// Key strings: an ordinary key is one character, an extended key is code 0 followed by its scan
// code. A text notation ("<F2>", "<PgDn>", "<C-y>", "abc") names keys in tests and scripts.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace keys {

inline std::string extended(int scan) {
  return std::string{'\0', static_cast<char>(scan)};
}

inline const std::string KeyHome = extended(71);
inline const std::string KeyEnd = extended(79);
inline const std::string KeyPgUp = extended(73);
inline const std::string KeyPgDn = extended(81);
inline const std::string KeyLeft = extended(75);
inline const std::string KeyRight = extended(77);
inline const std::string KeyUp = extended(72);
inline const std::string KeyDown = extended(80);
inline const std::string KeyBackspace = "\b";
inline const std::string KeyEnter = "\r";
inline const std::string KeyEsc = "\x1b";
inline const std::string KeySpace = " ";
inline const std::string KeyF1 = extended(59);
inline const std::string KeyF2 = extended(60);
inline const std::string KeyF3 = extended(61);
inline const std::string KeyF4 = extended(62);
inline const std::string KeyInsert = extended(82);
inline const std::string KeyDelete = extended(83);
inline const std::string KeyTab = "\t";
inline const std::string KeyCtrlY = "\x19";
inline const std::string KeyAltH = extended(35);

// Upper-cases an ordinary key; extended keys are left as they are.
std::string upper(std::string key);

// Parses the notation into key strings. Named keys: <Home> <End> <PgUp> <PgDn> <Left> <Right>
// <Up> <Down> <BS> <Enter> <Esc> <Space> <F1>..<F4> <Ins> <Del> <Tab> <C-y> <A-h> <lt>, and
// <0,NN> for any extended key or <NN> for any character code. Other text is UTF-8 typed as
// code page 437 characters.
std::vector<std::string> parse(std::string_view notation);

// The notation of one key string (inverse of parse).
std::string name(const std::string& key);

}  // namespace keys

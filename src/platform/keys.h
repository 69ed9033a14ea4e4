// Key strings: an ordinary key is one character, an extended key is code 0 followed by its scan
// code. The terminal backend produces them; a text notation ("<F2>", "<PgDn>", "<C-y>", "abc")
// names keys in tests and scripts.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace keys {

// Scan codes of the extended keys the program names.
inline constexpr unsigned char kScanHome = 71;
inline constexpr unsigned char kScanEnd = 79;
inline constexpr unsigned char kScanPgUp = 73;
inline constexpr unsigned char kScanPgDn = 81;
inline constexpr unsigned char kScanLeft = 75;
inline constexpr unsigned char kScanRight = 77;
inline constexpr unsigned char kScanUp = 72;
inline constexpr unsigned char kScanDown = 80;
inline constexpr unsigned char kScanF1 = 59;
inline constexpr unsigned char kScanF2 = 60;
inline constexpr unsigned char kScanF3 = 61;
inline constexpr unsigned char kScanF4 = 62;
inline constexpr unsigned char kScanInsert = 82;
inline constexpr unsigned char kScanDelete = 83;
inline constexpr unsigned char kScanAltH = 35;

// Character codes of the ordinary keys the program names.
inline constexpr char kCodeBackspace = '\b';
inline constexpr char kCodeEnter = '\r';
inline constexpr char kCodeEsc = '\x1b';
inline constexpr char kCodeSpace = ' ';
inline constexpr char kCodeTab = '\t';
inline constexpr char kCodeCtrlY = '\x19';

inline std::string extended(int scan) {
  return std::string{'\0', static_cast<char>(scan)};
}

// A key string that starts with code 0.
inline bool isExtended(std::string_view key) {
  return !key.empty() && key[0] == '\0';
}

// The scan code of an extended key; 0 for an ordinary key.
inline unsigned char scanCode(std::string_view key) {
  return isExtended(key) && key.size() > 1 ? static_cast<unsigned char>(key[1]) : 0;
}

inline const std::string KeyHome = extended(kScanHome);
inline const std::string KeyEnd = extended(kScanEnd);
inline const std::string KeyPgUp = extended(kScanPgUp);
inline const std::string KeyPgDn = extended(kScanPgDn);
inline const std::string KeyLeft = extended(kScanLeft);
inline const std::string KeyRight = extended(kScanRight);
inline const std::string KeyUp = extended(kScanUp);
inline const std::string KeyDown = extended(kScanDown);
inline const std::string KeyBackspace(1, kCodeBackspace);
inline const std::string KeyEnter(1, kCodeEnter);
inline const std::string KeyEsc(1, kCodeEsc);
inline const std::string KeySpace(1, kCodeSpace);
inline const std::string KeyF1 = extended(kScanF1);
inline const std::string KeyF2 = extended(kScanF2);
inline const std::string KeyF3 = extended(kScanF3);
inline const std::string KeyF4 = extended(kScanF4);
inline const std::string KeyInsert = extended(kScanInsert);
inline const std::string KeyDelete = extended(kScanDelete);
inline const std::string KeyTab(1, kCodeTab);
inline const std::string KeyCtrlY(1, kCodeCtrlY);
inline const std::string KeyAltH = extended(kScanAltH);

// The key of Alt with a letter (either case) or a digit: code 0 and the PC's Alt scan code of
// that key (Alt+A is 0,30; Alt+H is KeyAltH). "" for any other character.
std::string altKey(char ch);

// Upper-cases an ordinary key; extended keys are left as they are.
std::string upper(std::string key);

// Parses the notation into key strings. Named keys: <Home> <End> <PgUp> <PgDn> <Left> <Right>
// <Up> <Down> <BS> <Enter> <Esc> <Space> <F1>..<F4> <Ins> <Del> <Tab> <C-y> <lt>, <A-x> for Alt
// with a letter or digit x, and <0,NN> for any extended key or <NN> for any character code
// (NN of 1 to 3 digits, up to 255). Other text is UTF-8 typed as code page 437 characters.
std::vector<std::string> parse(std::string_view notation);

// The notation of one key string (inverse of parse).
std::string name(const std::string& key);

}  // namespace keys

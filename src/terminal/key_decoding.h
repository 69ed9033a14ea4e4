// Turns what the terminal library reads (a key code of keypad mode, or a typed character) into
// the program's key strings: one character, or code 0 followed by a scan code.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace terminal {

// One result of reading the keyboard: a key code (isKeyCode) or a Unicode character.
struct KeyInput {
  bool isKeyCode = false;
  std::uint32_t value = 0;
};

struct DecodedKey {
  enum class Kind {
    Key,      // `key` holds the key string
    Escape,   // Esc: with a letter or digit at once, that key with Alt
    Resize,   // the terminal changed size
    Beep,     // a character the console's code page lacks
    Ignored,  // a key the program has no use for
  };
  Kind kind = Kind::Ignored;
  std::string key;
};

DecodedKey decodeKey(KeyInput input);

// The key that Esc followed at once by `next` stands for: Alt with that letter or digit (Alt+H
// for Esc h, the help key; the other Alt keys are extended keys the screens ignore), if any.
std::optional<std::string> escapeCombination(const DecodedKey& next);

// Byte sequences that common terminals send for the program's keys besides the ones their
// terminal description names (cursor keys in either cursor mode, the Home and End forms of
// several terminals, F1..F4 of the linux console and of vt220-like terminals), with their key
// codes. Terminals whose description does not match the emulator in use still give these keys.
const std::vector<std::pair<std::string, int>>& extraKeySequences();

}  // namespace terminal

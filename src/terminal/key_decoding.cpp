// Key decoding: terminal library key codes and typed characters to key strings.
#include "terminal/key_decoding.h"

#include <curses.h>

#include <utility>

#include "platform/cp437.h"
#include "platform/keys.h"

namespace terminal {
namespace {

using Kind = DecodedKey::Kind;

DecodedKey key(std::string k) {
  return {Kind::Key, std::move(k)};
}

// Key codes of keypad mode and their key strings. The keypad's corner keys and the Find and
// Select keys of terminals that send them for Home and End count as those keys.
const std::pair<int, const std::string*> kKeyCodes[] = {
    {KEY_UP, &keys::KeyUp},       {KEY_DOWN, &keys::KeyDown},
    {KEY_LEFT, &keys::KeyLeft},   {KEY_RIGHT, &keys::KeyRight},
    {KEY_HOME, &keys::KeyHome},   {KEY_A1, &keys::KeyHome},
    {KEY_FIND, &keys::KeyHome},   {KEY_END, &keys::KeyEnd},
    {KEY_C1, &keys::KeyEnd},      {KEY_SELECT, &keys::KeyEnd},
    {KEY_PPAGE, &keys::KeyPgUp},  {KEY_A3, &keys::KeyPgUp},
    {KEY_NPAGE, &keys::KeyPgDn},  {KEY_C3, &keys::KeyPgDn},
    {KEY_IC, &keys::KeyInsert},   {KEY_DC, &keys::KeyDelete},
    {KEY_F(1), &keys::KeyF1},     {KEY_F(2), &keys::KeyF2},
    {KEY_F(3), &keys::KeyF3},     {KEY_F(4), &keys::KeyF4},
    {KEY_ENTER, &keys::KeyEnter}, {KEY_BACKSPACE, &keys::KeyBackspace},
};

DecodedKey decodeKeyCode(std::uint32_t code) {
  if (code == static_cast<std::uint32_t>(KEY_RESIZE)) return {Kind::Resize, {}};
  for (auto& [c, k] : kKeyCodes)
    if (static_cast<std::uint32_t>(c) == code) return key(*k);
  // F5..F10 and F11, F12 keep their scan codes so that no other key is mistaken for them.
  for (int f = 5; f <= 12; ++f)
    if (static_cast<std::uint32_t>(KEY_F(f)) == code)
      return key(keys::extended(f <= 10 ? 58 + f : 122 + f));
  return {Kind::Ignored, {}};
}

DecodedKey decodeCharacter(std::uint32_t ch) {
  switch (ch) {
    case 0:  // Ctrl+Space: would read as the first half of an extended key
      return {Kind::Ignored, {}};
    case '\n':
    case '\r':
      return key(keys::KeyEnter);
    case 8:
    case 127:
      return key(keys::KeyBackspace);
    case 27:
      return {Kind::Escape, keys::KeyEsc};
  }
  if (ch < 128) return key(std::string(1, static_cast<char>(ch)));
  if (auto b = cp437::fromUnicode(static_cast<char32_t>(ch)))
    return key(std::string(1, static_cast<char>(*b)));
  return {Kind::Beep, {}};
}

}  // namespace

DecodedKey decodeKey(KeyInput input) {
  return input.isKeyCode ? decodeKeyCode(input.value) : decodeCharacter(input.value);
}

const std::vector<std::pair<std::string, int>>& extraKeySequences() {
  static const std::vector<std::pair<std::string, int>> kSequences = {
      {"\x1b[A", KEY_UP},     {"\x1b[B", KEY_DOWN},   {"\x1b[C", KEY_RIGHT},
      {"\x1b[D", KEY_LEFT},   {"\x1bOA", KEY_UP},     {"\x1bOB", KEY_DOWN},
      {"\x1bOC", KEY_RIGHT},  {"\x1bOD", KEY_LEFT},   {"\x1b[H", KEY_HOME},
      {"\x1b[F", KEY_END},    {"\x1bOH", KEY_HOME},   {"\x1bOF", KEY_END},
      {"\x1b[1~", KEY_HOME},  {"\x1b[4~", KEY_END},   {"\x1b[7~", KEY_HOME},
      {"\x1b[8~", KEY_END},   {"\x1b[2~", KEY_IC},    {"\x1b[3~", KEY_DC},
      {"\x1b[5~", KEY_PPAGE}, {"\x1b[6~", KEY_NPAGE}, {"\x1bOP", KEY_F(1)},
      {"\x1bOQ", KEY_F(2)},   {"\x1bOR", KEY_F(3)},   {"\x1bOS", KEY_F(4)},
      {"\x1b[11~", KEY_F(1)}, {"\x1b[12~", KEY_F(2)}, {"\x1b[13~", KEY_F(3)},
      {"\x1b[14~", KEY_F(4)}, {"\x1b[[A", KEY_F(1)},  {"\x1b[[B", KEY_F(2)},
      {"\x1b[[C", KEY_F(3)},  {"\x1b[[D", KEY_F(4)},  {"\x1bOM", KEY_ENTER},
  };
  return kSequences;
}

std::optional<std::string> escapeCombination(const DecodedKey& next) {
  if (next.kind != Kind::Key || next.key.size() != 1) return std::nullopt;
  std::string alt = keys::altKey(next.key[0]);
  if (alt.empty()) return std::nullopt;
  return alt;
}

}  // namespace terminal

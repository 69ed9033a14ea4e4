// The settings tool's texts.
#include "korvacfg/settings_text.h"

#include <array>

#include "config/record.h"
#include "text/numbers.h"

namespace korvacfg {

// Holds the usage text and turns the bytes of a settings file into readable lines. settings()
// decodes the first record into a list of text and use pairs in a fixed order. describeConfig()
// prints that list for one file, while changedSettings() builds it for two states of a file and
// compares them position by position. Both therefore judge a file by its decoded values, not by
// its raw bytes. parseCodes() stands apart and reads the comma-separated codes of the command
// line.
const std::string_view kUsage =
    "usage: korvacfg [--file PATH] [--preset NAME] [--code N=C1,C2,...] [--graphics Y|N]\n"
    "                [--double-strike Y|N] [--colors T,A,B,PT,PB] [--drive LETTER|none]\n"
    "                [--show] [--list-presets] [--help] [--version] [--]\n"
    "Changes only the fields given and says what changed; with no change it shows the\n"
    "settings. PATH defaults to Korva.cfg in the current directory, which is created when\n"
    "absent.\n"
    "\n"
    "  --preset NAME        the ten sequences and both switches of a printer language\n"
    "                       (see --list-presets)\n"
    "  --code N=C1,C2,...   sequence N (1..10): up to seven codes 0..255, the rest are 0.\n"
    "                       Sequences 1, 3 and 6 are sent at the start of every printout;\n"
    "                       the shipped forms use 2 for bold on and 5 for bold off\n"
    "  --graphics Y|N       Y: the printer prints the line-drawing characters itself\n"
    "  --double-strike Y|N  Y: every line is printed twice\n"
    "  --colors T,A,B,PT,PB the five colours: text, accent, background, pop-up text, pop-up\n"
    "                       background, as PC colour numbers: 0 black, 1 blue, 2 green,\n"
    "                       3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey, 8 dark grey,\n"
    "                       9 light blue, 10 light green, 11 light cyan, 12 light red,\n"
    "                       13 light magenta, 14 yellow, 15 white. The foregrounds (text,\n"
    "                       accent, pop-up text) add 16 to blink (0..31); the backgrounds\n"
    "                       take 0..15 and show 8..15 as 0..7\n"
    "  --drive LETTER|none  the data drive (the folder KORVA_DRIVE_<LETTER> names), or none\n"
    "                       for the current directory\n";

namespace {

// Matched by index to the decoded colours, in the order of the --colors argument, so both orders
// have to change together.
constexpr std::array<std::string_view, config::kColours> kColourNames = {
    "text", "accent", "background", "pop-up text", "pop-up background"};

// What each sequence is for.
constexpr std::array<std::string_view, config::kSequences + 1> kSequenceUse = {
    "",
    "sent at the start of every printout",
    "bold on in the shipped forms",
    "sent at the start of every printout",
    "not used by the shipped forms",
    "bold off in the shipped forms",
    "sent at the start of every printout",
    "never sent",
    "never sent",
    "never sent",
    "never sent"};

// The first record as the programs read it: a damaged file (too short for its record) gives
// the record of a new file, which they put in its place.
config::Values readAsThePrograms(std::string_view fileBytes) {
  if (config::damaged(static_cast<long long>(fileBytes.size())))
    return config::decode(config::freshRecord());
  // Bytes after the first record are cut off, so a difference there never counts as a change.
  return config::decode(fileBytes.substr(0, config::kRecordLength));
}

// A sequence's codes up to its last one that is not 0 ("27,69"); seven zero codes give "0".
std::string codeList(std::string_view sequence) {
  size_t end = sequence.find_last_not_of('\0');
  // Turns the index of the last code that is not 0 into a count: 27,69 and five zeros give index
  // 1, so 2 codes. With zeros alone the count is 1, which prints the first of them.
  end = end == std::string_view::npos ? 1 : end + 1;
  std::string out;
  // Zeros between other codes are kept. The cast keeps codes above 127 from printing as negative
  // numbers where char is signed.
  for (size_t j = 0; j < end; ++j)
    out += (j ? "," : "") + std::to_string(static_cast<unsigned char>(sequence[j]));
  return out;
}

// Only the text is compared between two files; the use is extra wording for describeConfig() and
// is empty for settings that need none.
struct Setting {
  std::string text;
  std::string_view use;
};

// The number and order of the entries must not depend on the bytes, because changedSettings()
// pairs two of these lists by index.
std::vector<Setting> settings(std::string_view fileBytes) {
  const config::Values v = readAsThePrograms(fileBytes);
  std::vector<Setting> out;
  for (int i = 0; i < config::kColours; ++i)
    out.push_back({std::string(kColourNames[i]) + " colour: " + std::to_string(v.colours[i]), {}});
  out.push_back(
      {"data drive: " + (v.dataPath.empty() ? "current directory" : v.dataPath.substr(0, 2)), {}});
  // Counts from 1, as both the decoded sequences and kSequenceUse do; the empty entry 0 of
  // kSequenceUse only fills the gap.
  for (int k = 1; k <= config::kSequences; ++k)
    out.push_back(
        {"sequence " + std::to_string(k) + ": " + codeList(v.printerCodes[k]), kSequenceUse[k]});
  // Whatever is not exactly "Y" is shown as N, here and for double strike.
  out.push_back(
      {"line drawing printed by the printer: " + std::string(v.printerGraphics == "Y" ? "Y" : "N"),
       {}});
  out.push_back({"double strike: " + std::string(v.printerDoubleStrike == "Y" ? "Y" : "N"), {}});
  return out;
}

}  // namespace

std::string describeConfig(std::string_view fileBytes) {
  constexpr size_t kUseColumn = 34;
  std::string out;
  for (const Setting& s : settings(fileBytes)) {
    out += s.text;
    // Pads so that the uses line up: "sequence 2: 27,69" has 17 characters and gets 17 blanks. A
    // text of 34 or more gets one blank, as the unsigned subtraction must not go below zero.
    if (!s.use.empty())
      out += std::string(s.text.size() < kUseColumn ? kUseColumn - s.text.size() : 1, ' ') +
             std::string(s.use);
    out += "\n";
  }
  return out +
         "Each sequence holds seven codes; codes not shown are 0. The sequences sent at the start\n"
         "of a printout go out whole, their zero codes as zero bytes; in a form line a sequence's\n"
         "zero codes print as blanks. Printing is refused until some sequence holds a code\n"
         "other than 0.\n";
}

std::vector<std::string> changedSettings(std::string_view before, std::string_view after) {
  const std::vector<Setting> was = settings(before), now = settings(after);
  std::vector<std::string> out;
  for (size_t i = 0; i < now.size(); ++i)
    if (now[i].text != was[i].text) out.push_back(now[i].text);
  return out;
}

bool parseCodes(std::string_view text, std::vector<int>& codes) {
  // Collected apart from the caller's list, which stays as it was when the text is refused.
  std::vector<int> out;
  while (!text.empty()) {
    size_t comma = text.find(',');
    std::string_view item = text.substr(0, comma);
    const auto v = text::digitsValue(item, 3);
    if (!v || *v > 255) return false;
    out.push_back(*v);
    // No comma means this was the last code. An empty text never enters the loop and gives an
    // empty list.
    if (comma == std::string_view::npos) break;
    text = text.substr(comma + 1);
    // Refuses a trailing comma: "27," leaves nothing after the comma, and the loop would otherwise
    // end and accept it as "27".
    if (text.empty()) return false;
  }
  // The number of codes is not limited here, only the value of each.
  codes = std::move(out);
  return true;
}

}  // namespace korvacfg

// The settings tool's texts: its usage, the settings of a "Korva.cfg" as the programs read
// them (--show), the lines saying what a change did, and the reading of code lists given on the
// command line.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace korvacfg {

extern const std::string_view kUsage;

// Every setting the programs take from the bytes of a file, one per line, with what each
// printer sequence is used for.
std::string describeConfig(std::string_view fileBytes);

// One line per setting that the programs read differently after a change than before, e.g.
// "sequence 2: 27,69"; none when the change left every setting as it was.
std::vector<std::string> changedSettings(std::string_view before, std::string_view after);

// Reads a list of codes: decimal numbers 0..255 separated by commas ("27,69"); "" is none.
bool parseCodes(std::string_view text, std::vector<int>& codes);

}  // namespace korvacfg

// The settings tool's texts: the summary of a configuration record and the reading of code
// lists given on the command line.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace korvacfg {

// A readable summary of the fields the programs use.
std::string describeConfig(std::string_view record);

// Reads a list of codes: decimal numbers 0..255 separated by commas ("27,69"); "" is none.
bool parseCodes(std::string_view text, std::vector<int>& codes);

}  // namespace korvacfg

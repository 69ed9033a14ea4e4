// Terminal capability strings as terminfo writes them: their parameters filled in and their
// padding dropped, without the terminal library, so that what a frame sends can be worked out
// from the strings alone.
#pragma once
#include <initializer_list>
#include <string>

namespace terminal {

// The capability with its parameters %p1..%p9 filled in from `params` (missing ones are 0), in
// the parameter language of terminfo: printf-style output, a stack with arithmetic, variables
// and %? %t %e %; conditions. A NUL produced by %c is sent as 0x80, as the terminal library
// does, since it cannot be part of the string.
std::string expandParameters(const std::string& capability, std::initializer_list<int> params);

// Drops the "$<5>" delays of a capability: the terminals of today need no padding.
std::string withoutPadding(std::string s);

}  // namespace terminal

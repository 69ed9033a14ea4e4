// Small string utilities shared by menus and generation tables.
#pragma once
#include <string>
#include <string_view>

namespace console {

// The text without leading and trailing blanks.
std::string trimBlanks(std::string_view text);

// The text repeated n times ("═" box edges and the like).
std::string repeatText(std::string_view text, int n);

// The n-th (1-based) item of a separated list, untrimmed; "" when n <= 0 or the list is shorter.
std::string ListItem(std::string_view list, int n, std::string_view separator);

// The number a text holds: blanks anywhere are ignored, an optional sign, digits with an
// optional fraction and exponent; reading stops at the first character that cannot continue
// the number, and a text with nothing readable gives 0.
double numberValue(std::string_view text);

}  // namespace console

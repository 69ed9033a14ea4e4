// Small string utilities shared by menus and generation tables.
#pragma once
#include <string>
#include <string_view>

namespace console {

// The n-th (1-based) item of a separated list, untrimmed; "" when n <= 0 or the list is shorter.
std::string ListItem(std::string_view list, int n, std::string_view separator);

}  // namespace console

#pragma once
// How a table's column title is compared with the grid's row titles: lower case, bracketed parts
// gone ("Mapping Address (HEX)" is "mapping address"), blanks trimmed and single.

#include <string>

namespace veltrane {

std::string titleKey(const std::string& title);

}  // namespace veltrane

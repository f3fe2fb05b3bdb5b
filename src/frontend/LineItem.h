// Reading the one item of a typed answer line: leading spaces passed over, an item in double
// quotes or up to a comma, trailing spaces of an unquoted item dropped. Pure text, no screen.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sneer {

// The item the line holds, or nullopt when it holds more than one (a comma after an unquoted
// item, or anything but spaces after a closing quote). An empty line gives the empty item.
std::optional<std::string> ParseLineItem(std::string_view line);

}  // namespace sneer

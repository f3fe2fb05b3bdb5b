// The number text of PrintNumber.
#pragma once

#include <string>

namespace sneer {

// A sign position, the digits (exponent form from 8 digits on), no trailing space.
std::string NumberText(long long value);

}  // namespace sneer

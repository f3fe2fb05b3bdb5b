// Screen dumps for tests: rows as strings of code page 437 bytes, and colour look-ups.
#pragma once

#include <string>
#include <vector>

#include "console/Screen.h"

namespace sneer::testing {

// Row 1..25 as its characters, columns 1..columns.
std::string Row(const Screen& screen, int row);
// All 25 rows.
std::vector<std::string> Dump(const Screen& screen);
// Rows first..last, trailing spaces removed, joined with '\n': for comparing with a literal block.
std::string Block(const Screen& screen, int firstRow, int lastRow);

}  // namespace sneer::testing

// The game's only line input: "? ", one edited line ended with Enter, its one item read, and
// "Redo from start" while the line holds more than one item.
// The prompt starts at the console's cursor.
#pragma once

#include <optional>
#include <string>

#include "console/TextConsole.h"

namespace sneer {

// The one item of the line typed, letters as typed; nullopt when Ctrl+C or Ctrl+Break ended the
// program (the console has then ended). Writes in the current colours; keys already waiting in
// the key queue are the line's first keys.
std::optional<std::string> ReadLine(TextConsole& console);

}  // namespace sneer

// The program's wiring: the real clock, terminal and tone output around one console, and the
// terminal given back on every way out. The game and the console probe start through it alike.
#pragma once

#include <functional>

#include "console/Clock.h"
#include "console/TextConsole.h"

namespace sneer {

enum class Sound { Device, Silent };

// Runs on the console until it returns or the console is closed.
using ConsoleProgram = std::function<void(TextConsole& console, Clock& clock)>;

// Returns the process exit status. When a signal ended the program, the process ends by that
// signal once the terminal has been given back, and this does not return.
int RunOnTerminal(const char* programName, Sound sound, const ConsoleProgram& program);

}  // namespace sneer

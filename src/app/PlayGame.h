// The game itself on a console, whichever edge the console stands on: one GameState and one
// random source, played by the step loop from start-up to quitting.
#pragma once

#include "console/Clock.h"
#include "console/TextConsole.h"

namespace sneer {

void PlayGame(TextConsole& console, Clock& clock);

}  // namespace sneer

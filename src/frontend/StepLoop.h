// The game's control loop: every procedure that passes control on is one step that does its work
// and names the next, so the stack stays flat from start-up to the end of the program.
#pragma once

#include "console/Clock.h"
#include "play/Game.h"
#include "play/Step.h"

namespace sneer {

// Runs one step and returns the one that follows.
Step Dispatch(Game& game, Step step);

// Start-up, then steps until the program has ended ("q" on the title screen, or Ctrl+C in the
// colour question). The clock is used only for the random seed.
void RunGame(Game& game, Clock& clock);

}  // namespace sneer

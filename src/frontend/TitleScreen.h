// The title screen, the hub of the program: its drawing and key loop, the new game it starts,
// and quitting from it.
#pragma once

#include "play/Game.h"
#include "play/Step.h"

namespace sneer {

// Draws the title screen and waits for its keys. Returns Step::NewGame for Enter, Step::Quit for
// "q", and Step::Ended when Ctrl+C in the colour question has ended the program.
Step ShowTitleScreen(Game& game);

// Starts a game: three lives, no score, and levelCount one below the level to begin at.
Step NewGame(Game& game);

// Leaves a cleared 80-column screen in light grey on black and ends the program.
Step QuitProgram(Game& game);

}  // namespace sneer

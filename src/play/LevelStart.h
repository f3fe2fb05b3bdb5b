// The two steps that open play: the level start and the life start.
#pragma once

#include "play/Game.h"
#include "play/Step.h"

namespace sneer {

// Counts the level start, picks the map (drawn at random past the built-in levels), resets
// moveCount and restores the built-in data. Returns StartLife.
Step StartLevel(Game& game);

// Puts the player on (2, 2), gives all 100 enemy slots a random start cell in the block x, y 4..8,
// sets the screen up for the display type and clears it. Returns PlayTurn.
Step StartLife(Game& game);

}  // namespace sneer

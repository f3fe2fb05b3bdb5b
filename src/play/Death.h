// Losing a life, and the game over.
// Coordinates: maze cells for the emptied cells, screen rows/columns for "Game Over".
#pragma once

#include "play/Game.h"
#include "play/Step.h"

namespace sneer {

// Sounds the death tones, empties the player's cell and the cell (targetX, targetY) of the enemy
// that caused the death, redraws and takes a life. Returns StartLife with lives left; otherwise
// shows "Game Over", waits for any key ("c" sets startLevel to levelCount), clears the screen
// and returns TitleScreen.
Step LoseLife(Game& game);

}  // namespace sneer

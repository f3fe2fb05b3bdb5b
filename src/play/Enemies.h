// Enemy movement: every enemy in play steps one cell straight at the player.
#pragma once

#include "play/Game.h"

namespace sneer {

// Moves enemy slots 1..activeEnemies one cell towards the player's cell, each seeing the grid as
// the slots before it left it. Does not mark the cells entered.
void MoveEnemies(Game& game);

}  // namespace sneer

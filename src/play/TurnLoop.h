// The turn loop: one turn of play, the turn's key wait and the dollar count.
#pragma once

#include "play/Game.h"
#include "play/Step.h"

namespace sneer {

// One turn: marks, draw, catch check, key, move. Returns PlayTurn for the next turn (also after a
// wall bump, which counts no time), LoseLife, StartLevel when no dollar is left, or TitleScreen
// for "q".
Step PlayTurn(Game& game);

// Sets lastKey to the first key within turnPolls polls, or "" when none came.
void WaitForKey(Game& game);

// Sets dollarsLeft to the Dollar cells of the level in play.
void CountDollars(Game& game);

}  // namespace sneer

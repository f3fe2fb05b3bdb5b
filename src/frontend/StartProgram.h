// Program start-up: the state's start-up values, the random seed, the code word and the tile
// table, before the first title screen.
#pragma once

#include "console/Clock.h"
#include "play/Game.h"
#include "play/Random.h"
#include "play/Step.h"

namespace sneer {

// Seeds the run's one generator from the local time of day in hundredths of a second, so runs
// differ in their random choices. The clock is handed in: the game core reads none itself.
void SeedRandom(Random& random, Clock& clock);

// Fills the state with its start-up values, seeds the generator, builds the code word and creates
// the tile table; the title screen comes next.
Step StartProgram(Game& game, Clock& clock);

}  // namespace sneer

// The game on a console: the state, the random source and the step loop, owned here for the run.
#include "app/PlayGame.h"

#include "frontend/StepLoop.h"
#include "play/Game.h"
#include "play/SeededRandom.h"
#include "state/GameState.h"

namespace sneer {

void PlayGame(TextConsole& console, Clock& clock) {
    GameState state;
    SeededRandom random;
    Game game{state, console, random};
    RunGame(game, clock);
}

}  // namespace sneer

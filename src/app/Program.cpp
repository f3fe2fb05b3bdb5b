// The game on the real terminal: one GameState and one random source, played by the step loop
// from start-up to quitting.
#include "app/Program.h"

#include "app/RunOnTerminal.h"
#include "frontend/StepLoop.h"
#include "play/Game.h"
#include "play/SeededRandom.h"
#include "state/GameState.h"

namespace sneer {

int RunMeanSneer() {
    return RunOnTerminal("mean-sneer", Sound::Device, [](TextConsole& console, Clock& clock) {
        GameState state;
        SeededRandom random;
        Game game{state, console, random};
        RunGame(game, clock);
    });
}

}  // namespace sneer

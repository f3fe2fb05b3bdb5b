// Program start-up.
#include "frontend/StartProgram.h"

#include <cstdint>

#include "frontend/HiddenCode.h"

namespace sneer {

void SeedRandom(Random& random, Clock& clock) {
    random.seed(static_cast<std::uint64_t>(clock.timeOfDayCentiseconds()));
}

Step StartProgram(Game& game, Clock& clock) {
    // GameState's member initialisers are the start-up values (mapWidth 10 ... startLevel 1,
    // everything else 0 or empty), so a fresh record sets them all.
    game.state = GameState{};
    SeedRandom(game.random, clock);
    BuildCodeWord(game.state);
    CreateTileTable(game.state);
    return Step::TitleScreen;
}

}  // namespace sneer

// Program start-up. No coordinates: nothing is drawn here.
#include "frontend/StartProgram.h"

#include <cstdint>

#include "frontend/HiddenCode.h"

namespace sneer {

void SeedRandom(Random& random, Clock& clock) {
    random.Seed(static_cast<std::uint64_t>(clock.timeOfDayCentiseconds()));
}

Step StartProgram(Game& game, Clock& clock) {
    // GameState's member initialisers are the start-up values (mapWidth 10 ... startLevel 1,
    // everything else 0 or empty), so a fresh record sets them all. Their order cannot be seen:
    // no value depends on another.
    game.state = GameState{};
    SeedRandom(game.random, clock);
    BuildCodeWord(game.state);
    CreateTileTable(game.state);
    return Step::TitleScreen;
}

}  // namespace sneer

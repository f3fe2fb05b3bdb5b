// The tile table: created once at start-up, filled from the built-in pictures at every level
// start.
#include "state/GameState.h"

namespace sneer {

void CreateTileTable(GameState& state) {
    state.tilePictures.assign(state.lastTile + 1, TilePicture{});
}

}  // namespace sneer

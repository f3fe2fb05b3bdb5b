// The tile table: created once at start-up, filled from the built-in pictures at every level
// start. Coordinates: tiles 0..lastTile and picture rows 0..2.
#include "state/GameState.h"

namespace sneer {

void CreateTileTable(GameState& state) {
    state.tilePictures.assign(state.lastTile + 1, TilePicture{});
}

}  // namespace sneer

#include "state/GameState.h"

namespace sneer {

void CreateTileTable(GameState& state) { state.tilePictures.assign(state.lastTile + 1, TilePicture{}); }

}  // namespace sneer

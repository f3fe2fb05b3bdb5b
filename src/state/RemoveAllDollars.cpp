// RemoveAllDollars: the grid operation behind the hidden mode's empty mazes.
#include "state/GameState.h"

namespace sneer {

void RemoveAllDollars(GameState& state) {
    for (int level = 1; level <= state.levelTotal; ++level)
        for (int x = 1; x <= state.mapWidth; ++x)
            for (int y = 1; y <= state.mapHeight; ++y)
                if (state.levelGrid[level][x][y] == CellCode::Dollar)
                    state.levelGrid[level][x][y] = CellCode::Empty;
}

}  // namespace sneer

// The board view: the 5 x 5 cells around the player, the three status lines below them, and the
// board delay. Coordinates: maze cells for what is shown, screen rows/columns for where.
#pragma once

#include "play/Game.h"
#include "state/GameState.h"

namespace sneer {

// A SetColour pair.
struct CellColours {
    int foreground;
    int background;
    friend bool operator==(const CellColours&, const CellColours&) = default;
};

// The colours of a cell code on a colour display. Walls and fake walls change with levelCount.
CellColours ColoursOf(CellCode code, int levelCount);

// Draws the view and the status lines as the grid stands, then idles the board delay. Leaves the
// status colours current and the cursor on row 22 behind the last level marker.
void DrawBoard(Game& game);

}  // namespace sneer

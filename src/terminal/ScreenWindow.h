// Which part of the 25-row screen a terminal smaller than the screen shows: the window that holds
// every row and column with something on it, and the cursor while it is shown, kept where it was
// while it still holds them. Pure: decided from each frame's screen and the terminal's size.
// Coordinates: screen rows and columns; window offsets count the screen rows and columns above
// and left of the window; terminal columns where named so.
#pragma once

#include <optional>

#include "console/Screen.h"

namespace sneer {

// The rows and columns that hold something: a cell that is not blank, or the shown cursor. A row
// of spaces is blank whatever its background.
struct ContentBounds {
    bool empty = true;
    int top = 0;
    int bottom = 0;
    int left = 0;
    int right = 0;
};

ContentBounds BoundsOf(const Screen& screen);

struct Window {
    int rowOffset = 0;
    int columnOffset = 0;
    int rows = kScreenRows;     // screen rows drawn
    int columns = kMaxColumns;  // screen columns drawn
    bool fits = true;           // everything on the screen is in the window
    // What the screen needs to be shown: its content's height in rows and width in terminal
    // columns (0 x 0 for an empty screen, and where the whole screen shows).
    int neededRows = 0;
    int neededColumns = 0;

    // Whether the screen's cells land on the same terminal cells as in other. What the content
    // needs does not count: it changes as the content grows, while every cell stays put.
    bool samePlaceAs(const Window& other) const {
        return rowOffset == other.rowOffset && columnOffset == other.columnOffset &&
               rows == other.rows && columns == other.columns && fits == other.fits;
    }
};

class ScreenWindow {
public:
    // The window for this frame. availableRows and availableColumns are what the terminal has for
    // the screen (terminal rows and columns); scale is terminal columns per screen column.
    Window choose(const Screen& screen, int availableRows, int availableColumns, int scale);

private:
    // True when no row with something on it stands where it stood in the last frame: a screen
    // drawn anew, whose window is chosen afresh rather than held.
    bool drawnAnew(const Screen& screen) const;

    // The screen of the last frame while a window is held; none while the whole screen shows,
    // so a terminal that holds all of it never builds one (start-up time).
    std::optional<Screen> last_;
    int rowOffset_ = 0;
    int columnOffset_ = 0;
};

}  // namespace sneer

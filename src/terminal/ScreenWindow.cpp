// Chooses the window a small terminal shows of the screen. Coordinates: screen rows and columns.
#include "terminal/ScreenWindow.h"

#include <algorithm>
#include <cstring>

#include "terminal/GlyphTable.h"

namespace sneer {

namespace {

bool CursorShown(const Screen& screen) { return screen.cursorShape != CursorShape::Hidden; }

bool RowHasContent(const Screen& screen, int row) {
    for (int column = 1; column <= screen.columns; ++column)
        if (!IsBlankByte(screen.at(row, column).ch)) return true;
    return false;
}

// The offset in [low, high] for a window of span cells: the held one where it lies in range,
// otherwise the one nearest to preferred.
int OffsetIn(int low, int high, int held, bool keepHeld, int preferred) {
    if (keepHeld && held >= low && held <= high) return held;
    return std::clamp(preferred, low, std::max(low, high));
}

}  // namespace

ContentBounds BoundsOf(const Screen& screen) {
    ContentBounds bounds;
    auto include = [&](int row, int column) {
        if (bounds.empty) {
            bounds = {false, row, row, column, column};
            return;
        }
        bounds.top = std::min(bounds.top, row);
        bounds.bottom = std::max(bounds.bottom, row);
        bounds.left = std::min(bounds.left, column);
        bounds.right = std::max(bounds.right, column);
    };
    // Each row's first and last cell with something on it, rather than every such cell: the
    // first frame of a small terminal looks through every cell, at start-up.
    for (int row = 1; row <= kScreenRows; ++row) {
        int first = 1;
        while (first <= screen.columns && IsBlankByte(screen.at(row, first).ch)) ++first;
        if (first > screen.columns) continue;
        int last = screen.columns;
        while (IsBlankByte(screen.at(row, last).ch)) --last;
        include(row, first);
        include(row, last);
    }
    if (CursorShown(screen))
        include(std::clamp(screen.cursorRow, 1, kScreenRows),
                std::clamp(screen.cursorColumn, 1, screen.columns));
    return bounds;
}

bool ScreenWindow::drawnAnew(const Screen& screen) const {
    if (!last_ || last_->columns != screen.columns) return true;
    for (int row = 1; row <= kScreenRows; ++row) {
        const auto& now = screen.cells[static_cast<std::size_t>(row - 1)];
        const auto& before = last_->cells[static_cast<std::size_t>(row - 1)];
        if (std::memcmp(now.data(), before.data(), sizeof now) == 0 && RowHasContent(screen, row))
            return false;
    }
    return true;
}

Window ScreenWindow::choose(const Screen& screen, int availableRows, int availableColumns,
                            int scale) {
    Window window;
    window.rows = std::clamp(availableRows, 0, kScreenRows);
    // Whole cells count for what fits; a last half cell is drawn all the same.
    const int wholeColumns = std::clamp(availableColumns / scale, 0, screen.columns);
    window.columns = std::clamp((availableColumns + scale - 1) / scale, 0, screen.columns);
    if (window.rows == kScreenRows && wholeColumns == screen.columns) {
        // The whole screen shows: nothing to hold, and no content to look for on every frame.
        last_.reset();
        rowOffset_ = columnOffset_ = 0;
        return window;
    }
    const ContentBounds bounds = BoundsOf(screen);
    if (!bounds.empty) {
        window.neededRows = bounds.bottom - bounds.top + 1;
        window.neededColumns = (bounds.right - bounds.left + 1) * scale;
    }
    const bool hold = !drawnAnew(screen);
    last_ = screen;
    if (bounds.empty) {
        window.rowOffset = std::clamp(rowOffset_, 0, kScreenRows - window.rows);
        window.columnOffset = std::clamp(columnOffset_, 0, screen.columns - wholeColumns);
    } else {
        window.fits =
            window.neededRows <= window.rows && bounds.right - bounds.left + 1 <= wholeColumns;
        // Every offset from low to high holds all of the content. Drawn anew, the window takes
        // the lowest rows it can, as the status lines and "Game Over" sit at the bottom while
        // the top rows are the ones a screen leaves blank; and the leftmost columns, where text
        // begins. Where nothing fits, it shows the content's top left.
        const int rowLow = std::max(0, bounds.bottom - window.rows);
        const int rowHigh = std::min(bounds.top - 1, kScreenRows - window.rows);
        const int columnLow = std::max(0, bounds.right - wholeColumns);
        const int columnHigh = std::min(bounds.left - 1, screen.columns - wholeColumns);
        if (window.fits) {
            window.rowOffset = OffsetIn(rowLow, rowHigh, rowOffset_, hold, rowHigh);
            window.columnOffset = OffsetIn(columnLow, columnHigh, columnOffset_, hold, columnLow);
        } else {
            window.rowOffset = std::clamp(bounds.top - 1, 0, kScreenRows - window.rows);
            window.columnOffset = std::clamp(bounds.left - 1, 0, screen.columns - wholeColumns);
        }
    }
    rowOffset_ = window.rowOffset;
    columnOffset_ = window.columnOffset;
    return window;
}

}  // namespace sneer

// Where the answer line stands on the screen while it is typed. The line begins right after
// "? " and is written one character at a time by the console's writing rule, so it wraps into
// column 1 of the next row and scrolls the screen at the bottom; each scroll moves the line's
// start up one row, which this view follows.
// Coordinates: line positions (0 = before the first character) and screen rows and columns.
#pragma once

#include <cstddef>
#include <string>

#include "console/TextConsole.h"

namespace sneer {

class LineView {
public:
    // The line begins where the console's cursor stands now. The question's line breaks always
    // leave that cursor inside the scrolling area (rows 1 to 24).
    explicit LineView(TextConsole& console);

    // Writes text from position from on, and spaces over what a line of oldLength characters
    // left behind beyond the new end.
    void redraw(const std::string& text, std::size_t from, std::size_t oldLength);

    // Puts the screen cursor at the typing position.
    void showCursorAt(std::size_t position);

    // Leaves the screen cursor as writing the line's last character left it (past the right edge
    // when the line ends in the last column), so that what is written next follows the line.
    void goToEnd(std::size_t length);

private:
    struct Place {
        int row;
        int column;
    };
    // The cell offset cells on from column 1 of the line's start row.
    Place placeOfCell(int offset) const;
    // The cell of a line position, counted on from the line's start.
    Place placeOf(std::size_t position) const;
    // Makes the next character written land on the given position.
    void moveBefore(std::size_t position);
    // Leaves the cursor past the right edge behind the position before this one, by writing
    // that cell again: the state in which the next character starts a new row.
    void pastEdgeBefore(std::size_t position);
    // After position was written, moves the start up by the rows the screen scrolled.
    void followScroll(std::size_t position);

    TextConsole& console_;
    int startRow_;     // row of the line's start; moves up as the screen scrolls
    int startOffset_;  // cells before position 0 on that row: its column minus 1 (may equal the width)
};

}  // namespace sneer

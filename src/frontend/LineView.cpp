// Where the answer line stands on the screen while it is typed.
// Coordinates: line positions and screen rows and columns.
#include "frontend/LineView.h"

#include <algorithm>

namespace sneer {

LineView::LineView(TextConsole& console)
    : console_(console), startRow_(console.screen().cursorRow),
      startOffset_(console.screen().cursorColumn - 1) {}

LineView::Place LineView::placeOfCell(int offset) const {
    const int width = console_.screen().columns;
    return {startRow_ + offset / width, offset % width + 1};
}

LineView::Place LineView::placeOf(std::size_t position) const {
    return placeOfCell(startOffset_ + static_cast<int>(position));
}

void LineView::pastEdgeBefore(std::size_t position) {
    // The cell before position 0 is the prompt's last one, so offset is never negative.
    const Place place = placeOfCell(startOffset_ + static_cast<int>(position) - 1);
    console_.MoveCursor(place.row, place.column);
    const char ch = static_cast<char>(console_.screen().at(place.row, place.column).ch);
    console_.PrintText(std::string_view(&ch, 1));
}

void LineView::moveBefore(std::size_t position) {
    const Place place = placeOf(position);
    // A position on the row below the scrolling area does not exist yet: the character written
    // there has to start a new row, which scrolls the screen.
    if (place.row > kScrollRows)
        pastEdgeBefore(position);
    else
        console_.MoveCursor(place.row, place.column);
}

void LineView::followScroll(std::size_t position) {
    const int expectedRow = placeOf(position).row;
    const int actualRow = console_.screen().cursorRow;
    if (actualRow < expectedRow) startRow_ -= expectedRow - actualRow;
}

void LineView::redraw(const std::string& text, std::size_t from, std::size_t oldLength) {
    const std::size_t end = std::max(text.size(), oldLength);
    if (from >= end) return;
    moveBefore(from);
    for (std::size_t position = from; position < end; ++position) {
        // Characters that a shortened line leaves behind are overwritten with spaces.
        const char ch = position < text.size() ? text[position] : ' ';
        console_.PrintText(std::string_view(&ch, 1));
        followScroll(position);
    }
}

void LineView::showCursorAt(std::size_t position) { moveBefore(position); }

void LineView::goToEnd(std::size_t length) {
    const Place place = placeOf(length);
    const bool endsAtRightEdge = place.column == 1 && startOffset_ + static_cast<int>(length) > 0;
    if (endsAtRightEdge)
        pastEdgeBefore(length);
    else
        console_.MoveCursor(place.row, place.column);
}

}  // namespace sneer

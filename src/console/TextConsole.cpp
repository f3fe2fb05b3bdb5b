// The console's screen operations: width, colours, cursor, and the writing rule with its line
// breaks, where rows 1..24 scroll and row 25 stays put.
#include "console/TextConsole.h"

#include <algorithm>

#include "console/NumberText.h"
#include "console/TextConsoleParts.h"

namespace sneer {

namespace {

constexpr int kForegroundNumbers = 32;  // 0..15, and 16..31 the same colours blinking
constexpr int kBackgroundNumbers = 16;  // 8..15 show as 0..7
constexpr int kCellForegrounds = 16;
constexpr int kCellBackgrounds = 8;
constexpr int kDefaultForeground = 7;  // light grey
constexpr int kDefaultBackground = 0;  // black

// n reduced into 0..count-1, negative numbers included.
int Wrap(int n, int count) { return ((n % count) + count) % count; }

}  // namespace

TextConsole::TextConsole(Terminal& terminal, Clock& clock, ToneOutput& toneOutput)
    : terminal_(terminal), clock_(clock), parts_(new Parts(toneOutput)) {}

TextConsole::~TextConsole() { delete parts_; }

Cell TextConsole::blank() const {
    return Cell{' ', static_cast<std::uint8_t>(foreground_ % kCellForegrounds),
                static_cast<std::uint8_t>(background_ % kCellBackgrounds),
                foreground_ >= kCellForegrounds};
}

void TextConsole::SetTextWidth(int columns) {
    if (ended_) return;
    // Only the two PC text widths exist; any other request is ignored.
    if (columns != 40 && columns != 80) return;
    if (columns == screen_.columns) return;  // the same width changes nothing at all
    screen_.columns = columns;
    foreground_ = kDefaultForeground;
    background_ = kDefaultBackground;
    for (auto& row : screen_.cells) row.fill(Cell{});
    screen_.cursorRow = 1;
    screen_.cursorColumn = 1;
}

void TextConsole::SetColour(int foreground, int background) {
    if (ended_) return;
    // Numbers beyond the ranges (the walls from the 17th level on ask for them) wrap round, as
    // the colour attribute's bits would.
    foreground_ = Wrap(foreground, kForegroundNumbers);
    background_ = Wrap(background, kBackgroundNumbers);
    if (foreground_ >= kCellForegrounds) mayBlink_ = true;
}

void TextConsole::ClearScreen() {
    if (ended_) return;
    Cell cell = blank();
    for (auto& row : screen_.cells) row.fill(cell);
    screen_.cursorRow = 1;
    screen_.cursorColumn = 1;
}

void TextConsole::MoveCursor(int row, int column) {
    if (ended_) return;
    // A place off the screen is taken as the nearest one on it.
    screen_.cursorRow = std::clamp(row, 1, kScreenRows);
    screen_.cursorColumn = std::clamp(column, 1, screen_.columns);
}

void TextConsole::lineBreak() {
    screen_.cursorColumn = 1;
    if (screen_.cursorRow < kScrollRows) {
        ++screen_.cursorRow;
        return;
    }
    // On row 24 or 25 the scrolling area moves up; row 25 lies outside it and keeps its content.
    std::move(screen_.cells.begin() + 1, screen_.cells.begin() + kScrollRows,
              screen_.cells.begin());
    screen_.cells[kScrollRows - 1].fill(blank());
    screen_.cursorRow = kScrollRows;
}

void TextConsole::putChar(std::uint8_t ch) {
    if (screen_.cursorColumn > screen_.columns) lineBreak();
    Cell cell = blank();
    cell.ch = ch;
    screen_.at(screen_.cursorRow, screen_.cursorColumn) = cell;
    ++screen_.cursorColumn;
}

void TextConsole::writeText(std::string_view text) {
    int cellsLeft = screen_.columns - screen_.cursorColumn + 1;
    // A text that does not fit the rest of the row starts a new one, unless the row is still
    // empty of it anyway (column 1): a text longer than a row then simply runs on.
    if (static_cast<long long>(text.size()) > cellsLeft && screen_.cursorColumn != 1) lineBreak();
    for (char ch : text) putChar(static_cast<std::uint8_t>(ch));
}

void TextConsole::PrintText(std::string_view text) {
    if (ended_) return;
    writeText(text);
}

void TextConsole::PrintLine(std::string_view text) {
    if (ended_) return;
    writeText(text);
    lineBreak();
}

void TextConsole::PrintNumber(long long value) {
    if (ended_) return;
    // The trailing space belongs to the text that is fitted onto the row.
    writeText(NumberText(value) + ' ');
}

void TextConsole::PrintNumberLine(long long value) {
    if (ended_) return;
    writeText(NumberText(value) + ' ');
    lineBreak();
}

void TextConsole::SetCursorShape(CursorShape shape) {
    if (ended_) return;
    screen_.cursorShape = shape;
}

bool TextConsole::anyCellBlinks() {
    if (!mayBlink_) return false;
    for (int row = 1; row <= kScreenRows; ++row)
        for (int column = 1; column <= screen_.columns; ++column)
            if (screen_.at(row, column).blink) return true;
    // None left: no scan is needed until a blinking foreground is set again.
    mayBlink_ = foreground_ >= kCellForegrounds;
    return false;
}

}  // namespace sneer

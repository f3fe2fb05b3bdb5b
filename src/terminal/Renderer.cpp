// Draws the screen model on a terminal by sending only what changed: CUP to jump over unchanged
// cells, SGR only when the colours differ from those last sent, the terminal's own strings for the cursor.
// Coordinates: screen rows/columns for the model, terminal rows/columns (1-based) for
// everything sent; a 40-column screen puts screen column c on terminal columns 2c-1 and 2c.
#include "terminal/Renderer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <type_traits>
#include <vector>

#include "terminal/PcPalette.h"

namespace sneer {
namespace {

constexpr std::string_view kEraseLineRight = "\x1b[K";
constexpr std::string_view kEraseBelow = "\x1b[J";

// Rows compared as bytes: a Cell has no padding, so equal bytes are equal cells.
static_assert(std::has_unique_object_representations_v<Cell>);
template <typename Row>
bool SameCells(const Row& a, const Row& b) {
    return std::memcmp(a.data(), b.data(), sizeof(a)) == 0;
}

void AppendNumber(std::string& out, int value) {
    std::array<char, 12> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    out.append(digits.data(), result.ptr);
}

// Words of text laid into lines of at most width characters; a word longer than a line is cut.
void WrapInto(std::vector<std::string>& lines, std::string_view text, int width) {
    const auto room = static_cast<std::size_t>(width);
    std::string line;
    while (!text.empty()) {
        const std::size_t end = text.find(' ');
        std::string_view word = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!line.empty() && line.size() + 1 + word.size() > room) {
            lines.push_back(std::move(line));
            line.clear();
        }
        if (!line.empty()) line += ' ';
        line += word.substr(0, room);
    }
    if (!line.empty()) lines.push_back(std::move(line));
}

// The notice of a terminal too small for what the screen shows: the size needed and the size
// there is, and that the game waits, with the way out for a window that cannot grow.
std::vector<std::string> NoticeLines(const Window& window, int rows, int columns,
                                     bool lastColumnWraps) {
    // On a terminal that wraps at once the bottom-right cell stays unwritten, as it would scroll.
    const int width = columns - (lastColumnWraps ? 1 : 0);
    std::vector<std::string> lines;
    if (width <= 0) return lines;
    WrapInto(lines,
             std::string(kEnlargeNotice) + " " + std::to_string(window.neededColumns) + " x " +
                 std::to_string(window.neededRows) + " (it is " + std::to_string(columns) + " x " +
                 std::to_string(rows) + ").",
             width);
    WrapInto(lines, kNoticeWayOut, width);
    if (static_cast<int>(lines.size()) > rows) lines.resize(static_cast<std::size_t>(rows));
    return lines;
}

}  // namespace

Renderer::Renderer(TerminalCaps caps) : caps_(caps), glyphs_(caps.charset) {}

void Renderer::invalidate() {
    valid_ = false;
    forgetTerminal();
}

void Renderer::forgetTerminal() {
    paintedRow_ = paintedColumn_ = 0;
    drawnRow_ = drawnColumn_ = 0;
    sgrKnown_ = false;
    cursorRow_ = cursorColumn_ = 0;
    cursorVisible_ = Visibility::Unknown;
    shapeKnown_ = false;
}

std::string Renderer::spotForText(int terminalColumns) {
    std::string out;
    if (!valid_ || window_.rows <= 0) return out;
    const int row = window_.rowOffset + 1;
    const int columns = std::min(window_.columns, (terminalColumns + scale_ - 1) / scale_);
    auto& lastRow = lastModel_.cells[static_cast<std::size_t>(row - 1)];
    for (int column = window_.columnOffset + 1; column <= window_.columnOffset + columns;
         ++column) {
        // What the terminal is taken to show there, another background, no longer matches the
        // model, so the next frame draws these cells again.
        lastRow[static_cast<std::size_t>(column - 1)].bg ^= 1;
    }
    moveTo(out, 1, 1);
    // Text shown there moves the cursor on by as much as it holds. The colours are set afresh,
    // so that the cells come back as the first frame drew them, blanks in their own foreground.
    cursorRow_ = cursorColumn_ = 0;
    sgrKnown_ = false;
    return out;
}

Cell Renderer::displayed(const Cell& cell, bool blinkOn) const {
    Cell shown{cell.ch, static_cast<std::uint8_t>(cell.fg & 15),
               static_cast<std::uint8_t>(cell.bg & 7), false};
    // The blink runs in software, as terminals differ in whether and how fast SGR 5 blinks: in
    // the off phase the cell shows only its background.
    if (cell.blink && !blinkOn) shown.ch = ' ';
    if (IsBlankByte(shown.ch)) {
        shown.ch = ' ';
        shown.fg = 0;
    }
    return shown;
}

Cell Renderer::shownAt(int row, int column) const {
    return displayed(lastModel_.at(row, column), lastBlinkOn_);
}

std::string Renderer::frame(const Screen& screen, bool blinkOn, int terminalRows,
                            int terminalColumns) {
    if (terminalRows <= 0 || terminalColumns <= 0) {
        terminalRows = kScreenRows;
        terminalColumns = kMaxColumns;
    }
    scale_ = screen.columns == 40 ? 2 : 1;
    Window window = windowChooser_.choose(screen, terminalRows, terminalColumns, scale_);
    std::vector<std::string> notice;
    if (!window.fits) {
        notice = NoticeLines(window, terminalRows, terminalColumns, caps_.lastColumnWraps);
        window.rows = std::min(window.rows, terminalRows - static_cast<int>(notice.size()));
    }
    // A new width, terminal size or window changes where every cell goes, so the whole window is
    // redrawn.
    const bool full = !valid_ || screen.columns != lastModel_.columns || terminalRows != rows_ ||
                      terminalColumns != columns_ || !window.samePlaceAs(window_) ||
                      notice != notice_;
    if (full) {
        forgetTerminal();
        rows_ = terminalRows;
        columns_ = terminalColumns;
        lastModel_.columns = screen.columns;
        window_ = window;
        notice_ = std::move(notice);
        valid_ = true;
    }

    // The console draws before every wait, many times a turn, mostly without a change: a row
    // whose model cells and blink phase are as last time is passed over without looking closer.
    const bool lastPhase = lastBlinkOn_;
    const bool samePhase = blinkOn == lastPhase;
    lastBlinkOn_ = blinkOn;
    std::string out;
    // A whole frame of text is about a byte a terminal cell and a few sequences a row: grown
    // once rather than doubled from empty, for start-up time.
    if (full)
        out.reserve(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(columns_ + 32));
    const int lastRowDrawn = window_.rowOffset + window_.rows;
    const int lastColumnDrawn = window_.columnOffset + window_.columns;
    for (int row = window_.rowOffset + 1; row <= lastRowDrawn; ++row) {
        auto& lastRow = lastModel_.cells[static_cast<std::size_t>(row - 1)];
        const auto& modelRow = screen.cells[static_cast<std::size_t>(row - 1)];
        if (!full && samePhase && SameCells(modelRow, lastRow)) continue;
        for (int column = window_.columnOffset + 1; column <= lastColumnDrawn; ++column) {
            const auto index = static_cast<std::size_t>(column - 1);
            const Cell want = displayed(modelRow[index], blinkOn);
            if (!full && want == displayed(lastRow[index], lastPhase)) continue;
            if (row == paintedRow_ && column == paintedColumn_) paintedRow_ = paintedColumn_ = 0;
            if (row == drawnRow_ && column == drawnColumn_) drawnRow_ = drawnColumn_ = 0;
            drawCell(out, row, column, want);
            if (full) column = drawRepeats(out, column, want, modelRow, blinkOn, lastColumnDrawn);
        }
        lastRow = modelRow;
    }
    if (full) {
        clearOutside(out);
        drawNotice(out);
    }
    // The cursor is hidden while cells are drawn, so it does not flicker across the screen.
    if (!out.empty() && cursorVisible_ != Visibility::Hidden) {
        out.insert(0, caps_.cursor.hide);
        cursorVisible_ = Visibility::Hidden;
    }
    placeCursor(out, screen);
    return out;
}

int Renderer::terminalRow(int row) const { return row - window_.rowOffset; }

int Renderer::terminalColumn(int column) const {
    return (column - 1 - window_.columnOffset) * scale_ + 1;
}

void Renderer::drawCell(std::string& out, int row, int column, const Cell& cell) {
    const int first = terminalColumn(column);
    const int next = first + scale_;
    const Glyph& left = scale_ == 1 ? glyphs_.single(cell.ch) : glyphs_.left(cell.ch);
    const Glyph* right = scale_ == 2 ? &glyphs_.right(cell.ch) : nullptr;
    const bool inked = !left.blank || (right != nullptr && !right->blank);
    // For start-up time: a whole frame is mostly runs of cells in one colour (blank rows, lines
    // of text). A cell in the colours of the one drawn last, with the rendition as that one left
    // it and the cursor where it goes, takes neither an SGR nor a move, only its glyphs.
    const bool sameColours = cell.bg == run_.bg && (!inked || (run_.inked && cell.fg == run_.fg));
    if (run_.open && sameColours && sgrKnown_ && sgr_ == run_.sgr &&
        drawingCursor_ == CursorShape::Hidden && cursorRow_ == terminalRow(row) &&
        cursorColumn_ == first && next <= columns_ && left.singleByte &&
        (right == nullptr || right->singleByte)) {
        out += left.bytes[0];
        if (right != nullptr) out += right->bytes[0];
        cursorColumn_ = next;
        return;
    }
    putGlyph(out, terminalRow(row), first, left, cell);
    if (right != nullptr) putGlyph(out, terminalRow(row), first + 1, *right, cell);
    // Open only where every glyph set its colours in the ordinary way, none was left out or
    // erased at the last column, and the cursor is known to stand after the cell.
    run_.open = drawingCursor_ == CursorShape::Hidden && sgrKnown_ &&
                cursorRow_ == terminalRow(row) && cursorColumn_ == next;
    run_.sgr = sgr_;
    run_.fg = cell.fg;
    run_.bg = cell.bg;
    run_.inked = inked;
}

int Renderer::drawRepeats(std::string& out, int column, const Cell& cell, const CellRow& modelRow,
                          bool blinkOn, int lastColumn) {
    if (!run_.open) return column;
    const Glyph& left = scale_ == 1 ? glyphs_.single(cell.ch) : glyphs_.left(cell.ch);
    const Glyph& right = glyphs_.right(cell.ch);
    if (!left.singleByte || (scale_ == 2 && !right.singleByte)) return column;
    int end = column;
    while (end < lastColumn && terminalColumn(end + 1) + scale_ <= columns_ &&
           displayed(modelRow[static_cast<std::size_t>(end)], blinkOn) == cell) {
        out += left.bytes[0];
        if (scale_ == 2) out += right.bytes[0];
        ++end;
    }
    if (end != column) cursorColumn_ = terminalColumn(end) + scale_;
    return end;
}

void Renderer::putGlyph(std::string& out, int row, int terminalColumn, const Glyph& glyph,
                        const Cell& cell) {
    if (terminalColumn > columns_) return;
    if (caps_.lastColumnWraps && row == rows_ && terminalColumn == columns_) {
        // Writing there would scroll. A blank is erased in its background instead (the cursor
        // stays), so the cell does not keep the terminal's own colour, white on a light one;
        // a glyph there is left out.
        if (!glyph.blank) return;
        setColours(out, cell, true);
        if (cursorRow_ != row || cursorColumn_ != terminalColumn) moveTo(out, row, terminalColumn);
        out += kEraseLineRight;
        return;
    }
    setColours(out, cell, glyph.blank && drawingCursor_ == CursorShape::Hidden);
    if (cursorRow_ != row || cursorColumn_ != terminalColumn) moveTo(out, row, terminalColumn);
    out += glyph.text();
    // After a glyph of more than one byte the cursor may stand one or two columns on (terminals disagree on
    // the width of ambiguous glyphs such as the shades), and after the last column it waits to
    // wrap: in both cases the next glyph is placed explicitly.
    if (glyph.singleByte && terminalColumn < columns_) {
        cursorColumn_ = terminalColumn + 1;
    } else {
        cursorRow_ = cursorColumn_ = 0;
    }
}

void Renderer::clearOutside(std::string& out) {
    const int usedColumns = window_.columns * scale_;
    if (columns_ > usedColumns) {
        setSgr(out, Sgr{});
        for (int row = 1; row <= window_.rows; ++row) {
            moveTo(out, row, usedColumns + 1);
            out += kEraseLineRight;
        }
    }
    if (rows_ > window_.rows) {
        setSgr(out, Sgr{});
        moveTo(out, window_.rows + 1, 1);
        out += kEraseBelow;
    }
}

void Renderer::drawNotice(std::string& out) {
    int row = rows_ - static_cast<int>(notice_.size());
    for (const std::string& line : notice_) {
        ++row;
        setSgr(out, Sgr{.reverse = true});
        moveTo(out, row, 1);
        out += line;
        const int length = static_cast<int>(line.size());
        if (length < columns_) {
            cursorColumn_ = 1 + length;
            setSgr(out, Sgr{});
            out += kEraseLineRight;
        } else {
            cursorRow_ = cursorColumn_ = 0;
        }
    }
}

int Renderer::cursorTerminalColumn(const Screen& screen) const {
    return terminalColumn(std::clamp(screen.cursorColumn, 1, screen.columns));
}

void Renderer::placeCursor(std::string& out, const Screen& screen) {
    const int row = terminalRow(screen.cursorRow);
    const int column = cursorTerminalColumn(screen);
    // A cursor on a cell that is not drawn stays hidden, not shown on something else.
    const bool show = screen.cursorShape != CursorShape::Hidden && window_.fits && row >= 1 &&
                      row <= window_.rows && column >= 1 && column <= columns_;
    if (!caps_.cursor.shapes() && !caps_.cursor.colours()) {
        placeDrawnCursor(out, screen, show);
        return;
    }
    if (!show) {
        if (cursorVisible_ != Visibility::Hidden) {
            out += caps_.cursor.hide;
            cursorVisible_ = Visibility::Hidden;
        }
        parkCursor(out);
        return;
    }
    auto showCursor = [&] {
        if (cursorVisible_ == Visibility::Shown) return;
        out += caps_.cursor.show;
        cursorVisible_ = Visibility::Shown;
        if (caps_.cursor.showResetsShape) shapeKnown_ = false;
    };
    // Where showing resets the shape, the shape follows; elsewhere it comes first, so the cursor
    // never appears in the wrong one.
    if (caps_.cursor.showResetsShape) showCursor();
    if (caps_.cursor.shapes() && (!shapeKnown_ || shapeSent_ != screen.cursorShape)) {
        out += screen.cursorShape == CursorShape::Underline ? caps_.cursor.underline
                                                            : caps_.cursor.block;
        shapeKnown_ = true;
        shapeSent_ = screen.cursorShape;
        shapesUsed_ = true;
    }
    // On a blank the cursor takes the foreground of the cell, as a PC's does: the typing colour,
    // so that it shows on the game's cells whatever colour the terminal gives its own. On a
    // letter it takes that colour's other brightness: some terminals (lxterminal,
    // xfce4-terminal) draw the letter under a block in the cell's foreground, which a block of
    // that very colour hides; others draw it in the cell's background, black, which shows on
    // either.
    const Cell& under = screen.at(std::clamp(screen.cursorRow, 1, kScreenRows),
                                  std::clamp(screen.cursorColumn, 1, screen.columns));
    const int colour = under.fg & 15;
    const int cursorColour = under.ch == ' ' ? colour : colour ^ 8;
    if (caps_.cursor.colours() && colourSent_ != cursorColour) {
        out += caps_.cursor.colour[static_cast<std::size_t>(cursorColour)];
        colourSent_ = cursorColour;
        coloursUsed_ = true;
    }
    // Where the cursor's colour cannot be set, a terminal may draw it in the foreground of the
    // cell under it, as the Linux console does; but a blank is drawn with whatever foreground is
    // set, often black on the game's black. The blank under the cursor gets its own foreground,
    // the typing colour.
    const int underRow = std::clamp(screen.cursorRow, 1, kScreenRows);
    const int underColumn = std::clamp(screen.cursorColumn, 1, screen.columns);
    if (shownAt(underRow, underColumn).ch == ' ' &&
        (paintedRow_ != underRow || paintedColumn_ != underColumn || paintedColour_ != colour) &&
        !(caps_.lastColumnWraps && row == rows_ && column == columns_)) {
        paintUnderCursor(out, row, column, under);
        paintedRow_ = underRow;
        paintedColumn_ = underColumn;
        paintedColour_ = colour;
    }
    if (cursorRow_ != row || cursorColumn_ != column) moveTo(out, row, column);
    showCursor();
}

// A terminal whose cursor is left alone draws it in colours of its own: urxvt's, by default the
// terminal's foreground, is black on the game's black cells in its default black on white. The
// cursor is drawn as the PC draws it instead, in the typing colour whatever the terminal's own
// colours: the block as the cell in reverse, the underline as the cell underlined.
void Renderer::placeDrawnCursor(std::string& out, const Screen& screen, bool show) {
    const int row = std::clamp(screen.cursorRow, 1, kScreenRows);
    const int column = std::clamp(screen.cursorColumn, 1, screen.columns);
    const bool same =
        show && drawnRow_ == row && drawnColumn_ == column && drawnShape_ == screen.cursorShape;
    if (!same) {
        eraseDrawnCursor(out);
        if (show) {
            // In the foreground of the screen's cell, which a blank as shown does not keep.
            Cell under = shownAt(row, column);
            under.fg = static_cast<std::uint8_t>(screen.at(row, column).fg & 15);
            drawingCursor_ = screen.cursorShape;
            drawCell(out, row, column, under);
            drawingCursor_ = CursorShape::Hidden;
            drawnRow_ = row;
            drawnColumn_ = column;
            drawnShape_ = screen.cursorShape;
        }
    }
    if (cursorVisible_ != Visibility::Hidden) {
        out += caps_.cursor.hide;
        cursorVisible_ = Visibility::Hidden;
    }
    parkCursor(out);
}

void Renderer::eraseDrawnCursor(std::string& out) {
    if (drawnRow_ == 0) return;
    drawCell(out, drawnRow_, drawnColumn_, shownAt(drawnRow_, drawnColumn_));
    drawnRow_ = drawnColumn_ = 0;
}

void Renderer::parkCursor(std::string& out) {
    if (caps_.cursor.hideable || rows_ <= 0 || columns_ <= 0) return;
    // The terminal's last cell: past the content of every screen but a full last row, and drawn
    // in the background; out of the way, as a terminal that cannot hide its cursor parks it.
    if (cursorRow_ != rows_ || cursorColumn_ != columns_) moveTo(out, rows_, columns_);
}

void Renderer::paintUnderCursor(std::string& out, int row, int column, const Cell& cell) {
    if (cursorVisible_ != Visibility::Hidden) {
        out += caps_.cursor.hide;
        cursorVisible_ = Visibility::Hidden;
    }
    setColours(out, cell, false);
    if (cursorRow_ != row || cursorColumn_ != column) moveTo(out, row, column);
    out += ' ';
    cursorColumn_ = column < columns_ ? column + 1 : 0;
    if (cursorColumn_ == 0) cursorRow_ = 0;
}

void Renderer::setColours(std::string& out, const Cell& cell, bool blank) {
    Sgr want;
    const std::uint8_t fg = kAnsiOfPc[cell.fg & 7];
    const bool bright = (cell.fg & 8) != 0;
    if (caps_.colours >= 16) {
        want.fg = static_cast<std::uint8_t>((bright ? 90 : 30) + fg);
    } else {
        // Eight-colour terminals (TERM=xterm, screen, linux) show bold as the bright colour.
        want.fg = static_cast<std::uint8_t>(30 + fg);
        want.bold = bright;
    }
    want.bg = static_cast<std::uint8_t>(40 + kAnsiOfPc[cell.bg & 7]);
    want.reverse = drawingCursor_ == CursorShape::Block;
    want.underline = drawingCursor_ == CursorShape::Underline;
    // A blank shows no foreground, so whatever foreground is set may stay.
    if (blank && sgrKnown_ && !sgr_.reverse) {
        want.fg = sgr_.fg;
        want.bold = sgr_.bold;
    }
    setSgr(out, want);
}

void Renderer::setSgr(std::string& out, Sgr want) {
    if (sgrKnown_ && sgr_ == want) return;
    // Bold and reverse are switched off by a reset (SGR 0) rather than SGR 22/27, which not every
    // terminal in use knows; the reset then needs the colours again.
    const bool reset = !sgrKnown_ || (sgr_.bold && !want.bold) || (sgr_.reverse && !want.reverse) ||
                       (sgr_.underline && !want.underline);
    const Sgr from = reset ? Sgr{} : sgr_;
    out += "\x1b[";
    bool first = true;
    auto parameter = [&](int value) {
        if (!first) out += ';';
        AppendNumber(out, value);
        first = false;
    };
    if (reset) parameter(0);
    if (want.bold && !from.bold) parameter(1);
    if (want.reverse && !from.reverse) parameter(7);
    if (want.underline && !from.underline) parameter(4);
    if (want.fg != from.fg) parameter(want.fg);
    if (want.bg != from.bg) parameter(want.bg);
    out += 'm';
    sgr_ = want;
    sgrKnown_ = true;
}

void Renderer::moveTo(std::string& out, int row, int column) {
    out += "\x1b[";
    AppendNumber(out, row);
    out += ';';
    AppendNumber(out, column);
    out += 'H';
    cursorRow_ = row;
    cursorColumn_ = column;
}

std::string Renderer::finish(const Screen& screen) {
    std::string out;
    eraseDrawnCursor(out);
    out += "\x1b[0m";
    sgr_ = Sgr{};
    sgrKnown_ = true;
    const int rows = rows_ > 0 ? rows_ : kScreenRows;
    // The shell goes on at column 1 of a fresh line, below all that the game left in view, which
    // stays; what lies below it, the size notice included, takes the terminal's own colours. A
    // screen left blank (the plain screen "q" leaves) is cleared in those colours.
    Screen left = screen;
    left.cursorShape = CursorShape::Hidden;  // only what the game wrote counts
    const ContentBounds bounds = BoundsOf(left);
    int row = 1;
    if (!bounds.empty) {
        const int cursor = terminalRow(screen.cursorRow);
        const bool cursorOnFreshLine =
            screen.cursorColumn == 1 && cursor > terminalRow(bounds.bottom);
        row = cursorOnFreshLine ? cursor : std::max(cursor, terminalRow(bounds.bottom)) + 1;
        row = std::clamp(row, 1, window_.rows + 1);
    }
    if (row > rows) {
        // Below the last row: a line feed there scrolls the terminal, and the game's rows with it.
        moveTo(out, rows, 1);
        out += "\r\n";
        row = rows;
    }
    moveTo(out, row, 1);
    out += kEraseBelow;
    out += caps_.cursor.show;
    cursorVisible_ = Visibility::Shown;
    // After the show: a show that sets a shape of its own (the Linux console's cnorm) would undo
    // the style given back.
    out += cursorGiveBack();
    return out;
}

std::string Renderer::cursorGiveBack() {
    std::string out;
    if (shapesUsed_ || caps_.cursor.resetIsTheUsers) {
        out += caps_.cursor.shapeReset;
        shapeKnown_ = false;
    }
    if (coloursUsed_) {
        out += caps_.cursor.colourReset;
        colourSent_ = -1;
    }
    return out;
}

}  // namespace sneer

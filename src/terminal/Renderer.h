// Turns the screen model into the bytes that show it on a terminal: only the cells that changed
// since the last frame, with colours mapped to what the terminal has and glyphs mapped from code
// page 437. Pure: it writes nothing itself, so libvterm tests can check what it sends.
// Coordinates: screen rows and columns of the model; terminal rows and columns where the
// terminal is meant (a 40-column screen takes two terminal columns per cell, so the screen's top
// left is the terminal's top left and both widths fill 80 terminal columns).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/Screen.h"
#include "terminal/GlyphTable.h"
#include "terminal/ScreenWindow.h"
#include "terminal/TerminalCaps.h"

namespace sneer {

// The notice on the last terminal rows while the terminal is too small for what the screen
// shows begins with this, names the sizes, and ends with kNoticeWayOut.
inline constexpr std::string_view kEnlargeNotice = "Please enlarge the terminal to";
inline constexpr std::string_view kNoticeWayOut = "The game waits meanwhile; Ctrl+C ends it.";

class Renderer {
public:
    explicit Renderer(TerminalCaps caps);

    // The bytes that take the terminal from the last frame to this one; empty when nothing
    // changed. terminalRows and terminalColumns give the terminal's size (0 or less: unknown,
    // taken as 25 x 80). A terminal smaller than the screen shows the window of it that holds
    // everything on it (ScreenWindow); one too small even for that shows what fits and the
    // notice on its last rows. blinkOn false shows blinking cells as their background alone.
    std::string frame(const Screen& screen, bool blinkOn, int terminalRows, int terminalColumns);

    // False while the last frame showed the notice: the terminal cannot show what the screen
    // holds.
    bool showsScreen() const { return window_.fits; }
    // The rows at the bottom the notice takes in the last frame (0: none).
    int noticeRows() const { return static_cast<int>(notice_.size()); }

    // True once the cursor's shape or colour was set, so the terminal's own must be given back.
    bool cursorChanged() const { return shapesUsed_ || coloursUsed_; }
    // The bytes that give the cursor its own shape and colour back (empty when never changed).
    std::string cursorGiveBack();
    // How the cursor is shaped and coloured from now on (left alone, and drawn as cells, where
    // it takes neither): once the terminal has said what its cursor was, say. The next frame is
    // drawn in full.
    void setCursorControl(const CursorControl& cursor) {
        caps_.cursor = cursor;
        invalidate();
    }

    // Forgets what the terminal shows, so the next frame is drawn in full (resize, resume).
    void invalidate();
    // Where a control string goes that a terminal may show as text instead (one that takes no
    // DCS prints the cursor style query): the bytes that put the cursor on the terminal's first
    // cell, whose row the next frame then draws again up to that many terminal columns. Cheaper
    // than a second full frame, and the text lands where it cannot wrap or scroll.
    std::string spotForText(int terminalColumns);

    // The bytes that leave the terminal as EndProgram leaves it: attributes reset, the cursor in
    // the terminal's own shape and colour, shown at column 1 of a fresh line below the screen's
    // content, which stays; below it the terminal's own colours, and a blank screen cleared in
    // them.
    std::string finish(const Screen& screen);

private:
    // The graphic rendition as last sent: SGR colour codes (39/49 the terminal's defaults).
    struct Sgr {
        std::uint8_t fg = 39;
        std::uint8_t bg = 49;
        bool bold = false;
        bool reverse = false;
        bool underline = false;
        friend bool operator==(const Sgr&, const Sgr&) = default;
    };
    enum class Visibility { Unknown, Hidden, Shown };

    // The cell as the terminal is to show it: colours in range, blink phase applied, and blank
    // glyphs with a fixed foreground so a colour change on a blank is no change.
    Cell displayed(const Cell& cell, bool blinkOn) const;
    // What the terminal shows of a cell in the window.
    Cell shownAt(int row, int column) const;
    void drawCell(std::string& out, int row, int column, const Cell& cell);
    using CellRow = std::array<Cell, kMaxColumns>;
    // For start-up time, in a whole frame (where nothing is painted or drawn under the cursor):
    // the cells of the model row after column, up to lastColumn, that show just as the cell
    // drawCell has just drawn there, written in one go as drawCell would write each of them: its
    // glyphs alone. Returns the last column drawn.
    int drawRepeats(std::string& out, int column, const Cell& cell, const CellRow& modelRow,
                    bool blinkOn, int lastColumn);
    // Where a screen row and the left half of a screen column are on the terminal.
    int terminalRow(int row) const;
    int terminalColumn(int column) const;
    // Writes one glyph on a terminal cell, unless the cell lies outside the terminal or writing
    // it would scroll.
    void putGlyph(std::string& out, int row, int terminalColumn, const Glyph& glyph,
                  const Cell& cell);
    // Blanks what lies right of and below the window, so nothing stale shows around it.
    void clearOutside(std::string& out);
    void drawNotice(std::string& out);
    void placeCursor(std::string& out, const Screen& screen);
    // Where the cursor cannot be hidden, puts it where it shows least and keeps it there.
    void parkCursor(std::string& out);
    // Draws the blank under the cursor in that cell's own foreground.
    void paintUnderCursor(std::string& out, int row, int column, const Cell& cell);
    // Where the terminal's cursor is left alone: the cursor drawn as cells, the terminal's own
    // kept hidden.
    void placeDrawnCursor(std::string& out, const Screen& screen, bool show);
    // Draws the cell under the drawn cursor as the screen has it again.
    void eraseDrawnCursor(std::string& out);
    // Sets the cell's colours; a blank keeps whatever foreground is set.
    void setColours(std::string& out, const Cell& cell, bool blank);
    // Sends the one SGR sequence that takes the terminal's rendition to want, if it differs.
    void setSgr(std::string& out, Sgr want);
    void moveTo(std::string& out, int row, int column);
    void forgetTerminal();
    // The terminal cell of the screen cursor (column clamped to the last column; the left half
    // of a doubled cell).
    int cursorTerminalColumn(const Screen& screen) const;

    TerminalCaps caps_;
    GlyphTable glyphs_;
    // The screen model of the last frame in the window's rows, to pass over unchanged rows fast.
    // The terminal shows these cells as displayed() gives them in the last frame's blink phase,
    // so no second screen is kept of what it shows: one screen less to build and to touch at
    // start-up.
    Screen lastModel_;
    bool lastBlinkOn_ = true;
    bool valid_ = false;  // false: what the terminal shows is unknown
    int rows_ = 0;        // terminal size of the last frame
    int columns_ = 0;
    int scale_ = 1;  // terminal columns per screen column
    ScreenWindow windowChooser_;
    Window window_;                    // the part of the screen the last frame showed
    std::vector<std::string> notice_;  // the notice lines on the terminal's last rows

    // What the terminal's own state is, as far as the bytes sent tell it.
    bool sgrKnown_ = false;
    Sgr sgr_;
    int cursorRow_ = 0;  // 0: unknown (after a non-ASCII glyph or at a wrap)
    int cursorColumn_ = 0;
    Visibility cursorVisible_ = Visibility::Unknown;
    bool shapeKnown_ = false;
    CursorShape shapeSent_ = CursorShape::Hidden;
    bool shapesUsed_ = false;  // a shape was sent, so finish gives the terminal its own back
    int colourSent_ = -1;      // the cursor colour last sent; -1: the terminal's own
    bool coloursUsed_ = false;
    // The blank under the cursor, drawn with its own foreground (screen row and column, 0:
    // none), until a frame draws that cell again.
    int paintedRow_ = 0;
    int paintedColumn_ = 0;
    int paintedColour_ = -1;
    // The cursor drawn as cells: where (screen row and column, 0: nowhere) and in which shape,
    // until a frame draws that cell again.
    int drawnRow_ = 0;
    int drawnColumn_ = 0;
    CursorShape drawnShape_ = CursorShape::Hidden;
    // The shape drawCell gives the cells it draws: Hidden for none.
    CursorShape drawingCursor_ = CursorShape::Hidden;
    // The colours of the cell drawCell drew last and the rendition they left: the background,
    // and the foreground where a glyph showed it (inked). Open while the terminal is known to
    // show that rendition and the cursor stands after the cell.
    struct Run {
        bool open = false;
        Sgr sgr;
        std::uint8_t fg = 0;
        std::uint8_t bg = 0;
        bool inked = false;
    };
    Run run_;
};

}  // namespace sneer

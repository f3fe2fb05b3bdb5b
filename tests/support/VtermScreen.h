// A terminal emulator for tests (libvterm): feed it the bytes a program sends and read back what
// a user would see: each cell's text, its colours as ANSI indexes, bold, the cursor, and whether
// anything scrolled off the top.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace sneer::testing {

// One terminal cell as shown. Colours are ANSI indexes 0..15 (SGR 30..37 are 0..7, 90..97 are
// 8..15), or -1 for the terminal's default colour.
struct VtermCell {
    std::string text;  // UTF-8; " " for a cell never written or erased
    int fg = -1;
    int bg = -1;
    bool bold = false;
    bool reverse = false;
    bool underline = false;
    bool blink = false;
};

// The PC colour number (bit 0 blue, bit 2 red, bit 3 bright) that an ANSI foreground index shows,
// bold counting as bright; -1 stays -1.
int PcColourOfAnsi(int ansiIndex, bool bold = false);

class VtermScreen {
public:
    explicit VtermScreen(int rows = 25, int columns = 80);
    ~VtermScreen();
    VtermScreen(const VtermScreen&) = delete;
    VtermScreen& operator=(const VtermScreen&) = delete;

    void feed(std::string_view bytes);

    int rows() const { return rows_; }
    int columns() const { return columns_; }

    // Rows and columns count from 1.
    VtermCell cell(int row, int column) const;
    std::string text(int row, int column) const { return cell(row, column).text; }
    // The foreground of a cell as a PC colour number (bold as bright), and its background.
    int pcForeground(int row, int column) const;
    int pcBackground(int row, int column) const;

    // A row as UTF-8, all columns.
    std::string row(int row) const;
    // All rows.
    std::vector<std::string> dump() const;
    // Rows first..last, trailing spaces removed, joined with '\n': for comparing with a literal.
    std::string block(int firstRow, int lastRow) const;
    // Every row between bars, numbered: for failure messages.
    std::string picture() const;

    int cursorRow() const;
    int cursorColumn() const;
    bool cursorVisible() const { return cursorVisible_; }
    // 1 block, 2 underline, 3 bar, as libvterm names the shapes set by DECSCUSR.
    int cursorShape() const { return cursorShape_; }
    bool cursorBlinks() const { return cursorBlink_; }
    // Rows that scrolled off the top since the start: a program that never scrolls leaves 0.
    int scrolledRows() const { return scrolledRows_; }

private:
    static int onTermProp(int prop, const void* value, void* user);
    static int onPushLine(int columns, const void* cells, void* user);

    VTerm* vterm_;
    VTermScreen* screen_;
    int rows_;
    int columns_;
    bool cursorVisible_ = true;
    int cursorShape_ = 1;
    bool cursorBlink_ = true;
    int scrolledRows_ = 0;
};

}  // namespace sneer::testing

// A pane's cells as tmux's capture-pane -p -e prints them (text with SGR sequences, one line a
// row), parsed into characters, colours and attributes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sneer::testing {

// A colour as tmux keeps it: the terminal's default, one of 256 palette entries (SGR 30..37 are
// 0..7, 90..97 are 8..15), or a direct RGB colour.
struct TermColour {
    enum class Kind { Default, Palette, Rgb };
    Kind kind = Kind::Default;
    int value = 0;  // palette index, or 0xRRGGBB
    static TermColour Default() { return {}; }
    static TermColour Palette(int index) { return {Kind::Palette, index}; }
    static TermColour Rgb(int rgb) { return {Kind::Rgb, rgb}; }
    friend bool operator==(const TermColour&, const TermColour&) = default;
};
std::string Describe(const TermColour& colour);

// One pane cell: its character as UTF-8 (a space for a cell never written) and its attributes.
struct TermCell {
    std::string text = " ";
    TermColour fg;
    TermColour bg;
    bool bold = false;
    bool dim = false;
    bool blink = false;
    bool reverse = false;
    bool underline = false;
    bool wide = false;  // takes this column and the next; the next holds an empty text
    friend bool operator==(const TermCell&, const TermCell&) = default;
};

// The pane's cells, rows and columns counted from 1.
struct StyledScreen {
    int rows = 0;
    int columns = 0;
    std::vector<std::vector<TermCell>> cells;
    const TermCell& at(int row, int column) const { return cells.at(row - 1).at(column - 1); }
    friend bool operator==(const StyledScreen&, const StyledScreen&) = default;
};

// Parses the output of capture-pane -p -e into cells.
StyledScreen ParseStyledCapture(std::string_view capture, int rows, int columns);

}  // namespace sneer::testing

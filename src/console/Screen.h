// The console's screen model as the back end draws it.
#pragma once

#include <array>
#include <cstdint>

namespace sneer {

inline constexpr int kScreenRows = 25;
inline constexpr int kScrollRows = 24;  // rows 1..24 scroll; row 25 never does
inline constexpr int kMaxColumns = 80;

// One character cell: a code page 437 byte, foreground 0..15, background 0..7, blink flag.
struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t fg = 7;
    std::uint8_t bg = 0;
    bool blink = false;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// The cursor as the terminal shows it. Only line input shows it; overwrite mode is the small one.
enum class CursorShape { Hidden, Underline, Block };

struct Screen {
    int columns = 80;  // 40 or 80
    std::array<std::array<Cell, kMaxColumns>, kScreenRows> cells{};
    int cursorRow = 1;     // 1..25
    int cursorColumn = 1;  // 1..columns + 1; columns + 1 is past the right edge
    CursorShape cursorShape = CursorShape::Hidden;

    Cell& at(int row, int column) { return cells[row - 1][column - 1]; }
    const Cell& at(int row, int column) const { return cells[row - 1][column - 1]; }
};

}  // namespace sneer

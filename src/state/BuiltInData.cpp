// The built-in tile pictures and the ten mazes, and ReloadLevelData, which copies them into the
// state. Coordinates: maze cells (x = column 1..10 from the left, y = row 1..10 from the top).
// Each maze is written as it looks on screen, one text row per y from the top, the digits of the
// cells x = 1..10 separated by spaces; the reload turns the rows into columns.
#include <array>
#include <string_view>

#include "state/GameState.h"

namespace sneer {
namespace {

constexpr int kBuiltInTiles = 7;
constexpr int kBuiltInLevels = 10;
constexpr int kMazeSide = 10;

// Tile 0 rows 0..2, then tile 1, and so on: the order in which the reload copies them.
// Walls and fake walls are the same three dark shades (byte 0xB2), so a fake wall cannot be told
// from a wall by looking.
// Both tables keep their hand layout: the pictures a tile a line, the mazes a text row a line so
// that each reads as its picture.
// clang-format off
constexpr std::array<std::string_view, kBuiltInTiles * kPictureRows> kPictureRowsInOrder = {
    "   ",          "   ",          "   ",           // Empty
    "\xB2\xB2\xB2", "\xB2\xB2\xB2", "\xB2\xB2\xB2",  // Wall
    "x x",          "\\_/",         "   ",           // Player
    "\\ /",         "\\_/",         "   ",           // Enemy
    "   ",          " $ ",          "   ",           // Dollar
    "/ \\",         "   ",          "\\ /",          // Tunnel
    "\xB2\xB2\xB2", "\xB2\xB2\xB2", "\xB2\xB2\xB2",  // FakeWall
};

using MazeRows = std::array<std::string_view, kMazeSide>;

constexpr std::array<MazeRows, kBuiltInLevels> kMazes = {{
    {"1 1 1 1 1 1 1 1 1 1",
     "1 4 4 4 4 4 4 4 4 1",
     "1 4 1 4 1 1 4 1 4 1",
     "1 4 1 4 4 1 4 1 4 1",
     "1 4 1 4 4 1 4 4 4 1",
     "1 4 1 1 1 1 4 1 4 1",
     "1 4 4 4 4 4 4 1 4 1",
     "1 4 1 1 4 1 1 1 4 1",
     "1 4 4 4 4 4 4 4 4 1",
     "1 1 1 1 1 1 1 1 1 1"},
    {"1 1 1 1 1 1 1 1 1 1",
     "1 4 4 4 1 4 4 4 4 1",
     "1 4 1 4 1 4 4 1 4 1",
     "1 4 4 4 1 1 1 1 4 1",
     "1 1 1 4 4 4 4 4 4 1",
     "5 4 1 4 1 1 1 1 4 5",
     "1 4 1 4 4 4 4 4 4 1",
     "1 4 1 4 1 1 1 1 4 1",
     "1 4 4 4 4 4 4 4 4 1",
     "1 1 1 1 1 1 1 1 1 1"},
    {"1 1 1 5 1 1 5 1 1 1",
     "1 4 1 4 4 1 4 4 4 1",
     "1 4 1 4 4 1 4 1 4 1",
     "5 4 1 1 1 1 4 1 4 5",
     "1 4 4 4 4 4 4 1 1 1",
     "1 4 1 1 4 1 4 4 4 1",
     "5 4 4 4 1 1 1 1 4 5",
     "1 4 1 1 1 4 4 1 4 1",
     "1 4 4 4 1 4 4 4 4 1",
     "1 1 1 5 1 1 5 1 1 1"},
    {"1 1 1 1 5 1 5 1 1 1",
     "1 4 4 4 4 1 4 4 4 1",
     "1 4 1 1 4 1 1 1 4 1",
     "1 4 4 4 4 1 4 4 4 1",
     "1 1 1 1 1 1 4 1 1 1",
     "5 4 4 1 4 4 1 1 4 5",
     "1 1 4 1 4 4 1 4 4 1",
     "1 4 4 1 1 1 1 1 4 1",
     "1 4 4 4 4 4 4 1 4 1",
     "1 1 1 1 5 1 5 1 1 1"},
    {"1 5 1 1 1 1 1 1 1 1",
     "5 4 4 1 4 4 4 1 4 5",
     "1 4 4 1 1 4 1 1 4 1",
     "1 1 1 4 1 1 4 1 4 1",
     "1 4 1 1 4 1 1 4 4 1",
     "1 4 4 1 1 4 1 1 4 1",
     "1 4 4 4 1 1 4 1 1 1",
     "1 4 1 4 4 1 1 4 4 1",
     "1 4 1 4 4 4 1 4 4 1",
     "1 5 1 1 1 1 1 1 1 1"},
    {"1 1 1 1 1 1 1 1 5 1",
     "1 4 4 1 4 4 4 4 4 1",
     "1 4 4 6 4 1 1 1 1 1",
     "1 1 1 1 1 1 4 4 4 1",
     "1 4 4 4 4 4 4 1 4 1",
     "1 4 4 1 1 1 1 1 4 1",
     "1 1 1 1 4 4 4 4 4 1",
     "1 4 4 1 6 1 1 1 1 1",
     "1 4 4 4 4 4 4 4 4 1",
     "1 1 1 1 1 1 1 1 5 1"},
    {"1 1 1 1 1 1 1 1 1 1",
     "1 4 4 1 4 4 1 4 4 1",
     "1 4 4 4 4 4 4 4 4 1",
     "1 1 1 1 1 1 6 1 1 1",
     "1 4 4 1 4 4 1 4 4 1",
     "1 4 4 4 4 4 4 4 4 1",
     "1 1 6 1 1 1 1 1 1 1",
     "1 4 4 1 4 4 1 4 4 1",
     "1 4 4 4 4 4 4 4 4 1",
     "1 1 1 1 1 1 1 1 1 1"},
    {"1 5 1 1 1 1 1 1 1 1",
     "1 4 4 1 4 1 4 1 4 1",
     "1 1 1 4 1 4 1 4 4 1",
     "1 4 1 1 1 1 1 1 4 1",
     "1 4 4 4 1 4 1 4 1 1",
     "1 4 4 1 4 1 4 1 1 0",
     "1 4 4 1 1 1 1 1 1 1",
     "1 1 1 1 1 4 1 4 4 1",
     "1 4 4 4 4 1 4 4 4 1",
     "1 5 1 1 1 1 1 1 1 1"},
    {"1 1 1 1 1 1 1 1 1 1",
     "5 4 1 1 1 4 1 4 4 5",
     "1 1 4 1 4 1 1 4 1 1",
     "1 4 1 1 1 4 1 4 4 1",
     "1 1 4 1 4 1 1 1 4 1",
     "1 4 1 6 1 4 1 1 4 1",
     "1 1 4 1 4 1 1 1 4 1",
     "1 4 1 1 1 4 1 4 4 1",
     "1 4 4 1 4 1 1 4 4 1",
     "1 1 1 1 1 1 1 1 1 1"},
    {"1 1 1 1 1 5 1 1 1 1",
     "1 0 6 6 6 6 6 4 4 1",
     "1 1 1 1 1 1 6 4 4 1",
     "1 6 6 4 4 1 6 1 1 1",
     "5 6 6 4 4 1 6 1 6 5",
     "1 6 1 1 1 1 6 1 6 1",
     "1 1 1 6 6 6 6 1 6 1",
     "1 4 4 1 1 1 1 1 6 1",
     "1 4 4 1 6 6 6 6 6 1",
     "1 1 1 1 1 5 1 1 1 1"},
}};
// clang-format on

// The text of cell x (1..10) in a maze row.
constexpr char CellDigit(std::string_view row, int x) { return row[2 * (x - 1)]; }

// Every row holds ten cell codes 0..6 apart from Player and Enemy, which only play writes.
constexpr bool MazesWellFormed() {
    for (const MazeRows& maze : kMazes) {
        for (std::string_view row : maze) {
            if (row.size() != 2 * kMazeSide - 1) return false;
            for (int x = 1; x <= kMazeSide; ++x) {
                char digit = CellDigit(row, x);
                if (digit < '0' || digit > '6' || digit == '2' || digit == '3') return false;
                if (x < kMazeSide && row[2 * x - 1] != ' ') return false;
            }
        }
    }
    return true;
}
static_assert(MazesWellFormed(), "a maze row is not ten cell codes separated by spaces");

}  // namespace

void ReloadLevelData(GameState& state) {
    // A table created smaller than the built-in pictures would be written past its end.
    if (state.tilePictures.size() < kBuiltInTiles) state.tilePictures.resize(kBuiltInTiles);

    std::size_t next = 0;
    for (int tile = 0; tile < kBuiltInTiles; ++tile)
        for (int row = 0; row < kPictureRows; ++row)
            state.tilePictures[tile][row] = kPictureRowsInOrder[next++];

    // Levels 1..10, each column x from the top (y = 1) down; no other grid entry is written.
    for (int level = 1; level <= kBuiltInLevels; ++level) {
        const MazeRows& maze = kMazes[level - 1];
        for (int x = 1; x <= kMazeSide; ++x)
            for (int y = 1; y <= kMazeSide; ++y)
                state.levelGrid[level][x][y] =
                    static_cast<CellCode>(CellDigit(maze[y - 1], x) - '0');
    }
}

}  // namespace sneer

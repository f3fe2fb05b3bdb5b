// The board view and the status lines. The view is drawn column by column from the left, each
// column from the top, each cell row by row; nothing is cleared, every cell is written over.
// Coordinates: view offsets dx, dy (-2..2) around the player, maze cells (cx, cy), screen
// rows/columns.
#include "play/BoardView.h"

#include "play/Timing.h"

namespace sneer {
namespace {

constexpr int kStatusBlankWidth = 20;
constexpr std::string_view kStatusBlank = "                    ";
static_assert(kStatusBlank.size() == kStatusBlankWidth);
// The spare-life mark: code page 437's white smiling face, then two spaces.
constexpr std::string_view kSpareLife = "\x01  ";
constexpr std::string_view kLevelMarker = "$ ";

// The first pair whose background no longer fits SetColour's range (0..15).
constexpr int kFirstCyclingLevelCount = 17;

// Shows a column or row just outside the maze as one from the far side: 0 as 9 and 11 as 2. The
// numbers are fixed, not taken from mapWidth or mapHeight; the border itself shows as itself.
int WrapViewCoordinate(int c) {
    if (c < 1) return 9;
    if (c > 10) return 2;
    return c;
}

void DrawView(Game& game) {
    const GameState& s = game.state;
    TextConsole& console = game.console;
    for (int dx = -s.viewRadiusX; dx <= s.viewRadiusX; ++dx) {
        for (int dy = -s.viewRadiusX; dy <= s.viewRadiusX; ++dy) {
            // Both counts run over viewRadiusX; viewRadiusY only shifts the view on the screen.
            // With both radii 2 that is the same square.
            int cx = WrapViewCoordinate(s.playerX + dx);
            int cy = WrapViewCoordinate(s.playerY + dy);
            CellCode t = s.levelGrid[s.level][cx][cy];
            CellColours colours = ColoursOf(t, s.levelCount);
            for (int r = 0; r < kPictureRows; ++r) {
                console.MoveCursor((dy + s.viewRadiusX + s.viewRadiusY) * 3 + r,
                                   (dx + s.viewRadiusX + s.viewRadiusY) * 3 + 1);
                console.SetColour(15, 0);
                console.SetColour(colours.foreground, colours.background);
                // A monochrome display shows every cell in one colour; only the pictures differ.
                if (s.colourMonitor == 0) console.SetColour(7, 0);
                // The line break after the last picture row lands on row 21, so the view never
                // scrolls.
                console.PrintLine(s.tilePictures[static_cast<int>(t)][r]);
            }
        }
    }
}

void SetStatusColours(Game& game) {
    game.console.SetColour(15, 3);
    if (game.state.colourMonitor == 0) game.console.SetColour(0, 7);
}

void DrawScoreLine(Game& game) {
    const GameState& s = game.state;
    TextConsole& console = game.console;
    console.MoveCursor(24, 1);
    console.PrintText(kStatusBlank);
    console.MoveCursor(24, 1);
    if (s.hiddenMode == 1) {
        console.PrintNumber(s.playerX);
        console.PrintNumber(s.playerY);
    }
    console.PrintText("Score:");
    console.PrintNumber(s.score);
}

// Only columns 1..20 are blanked. Faces that do not fit on row 23 go on by the writing rule: in
// 40 columns the fourteenth starts row 24 over the score line.
void DrawSpareLives(Game& game) {
    TextConsole& console = game.console;
    console.MoveCursor(23, 1);
    console.PrintText(kStatusBlank);
    console.MoveCursor(23, 1);
    for (int i = 1; i <= game.state.lives - 1; ++i) console.PrintText(kSpareLife);
}

// Row 22 is not blanked: levelCount never falls within a game and every life start clears the
// screen, so nothing stale can remain there.
void DrawLevelMarkers(Game& game) {
    const GameState& s = game.state;
    game.console.MoveCursor(22, 1);
    if (s.hiddenMode != 0 || s.levelCount > s.levelTotal) return;
    for (int i = 1; i <= s.levelCount; ++i) game.console.PrintText(kLevelMarker);
}

// The board delay is turnPolls / 10 idle counts; one count lasts kDelayCountDuration. It starts
// after everything is drawn, so the board is in view while it runs.
void BoardDelay(Game& game) {
    const int delayCounts = game.state.turnPolls / 10;
    game.console.Idle(delayCounts * kDelayCountDuration);
}

}  // namespace

CellColours ColoursOf(CellCode code, int levelCount) {
    switch (code) {
    case CellCode::Empty: return {0, 0};
    case CellCode::Player: return {14, 0};
    case CellCode::Enemy: return {12, 0};
    case CellCode::Dollar: return {10, 0};
    case CellCode::Tunnel: return {15, 0};
    case CellCode::Wall:
    case CellCode::FakeWall: {
        // (levelCount, levelCount - 1) while the background fits 0..15; from 17 on the pairs
        // of 1..16 come round again, so level count 17 looks like 1, 18 like 2, and so on.
        int k = levelCount < kFirstCyclingLevelCount ? levelCount : (levelCount - 1) % 16 + 1;
        return {k, k - 1};
    }
    }
    return {0, 0};
}

void DrawBoard(Game& game) {
    DrawView(game);
    SetStatusColours(game);
    DrawScoreLine(game);
    DrawSpareLives(game);
    DrawLevelMarkers(game);
    BoardDelay(game);
}

}  // namespace sneer

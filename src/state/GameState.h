// The one record of all game variables, settings and tables.
// Coordinates: maze cells (x = column 1..10 from the left, y = row 1..10 from the top);
// tables are indexed from 1 for levels, cells and enemy slots, from 0 for tiles and picture rows.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace sneer {

// The value held by each cell of the level grid.
enum class CellCode : int {
    Empty = 0,
    Wall = 1,
    Player = 2,
    Enemy = 3,
    Dollar = 4,
    Tunnel = 5,
    FakeWall = 6
};

inline constexpr int kGridLevels = 11;   // levels 0..10
inline constexpr int kGridSide = 21;     // x, y 0..20
inline constexpr int kEnemySlots = 101;  // slots 0..100; slot 0 is never used
inline constexpr int kPictureRows = 3;

using LevelGrid = std::array<std::array<std::array<CellCode, kGridSide>, kGridSide>, kGridLevels>;
using TilePicture = std::array<std::string, kPictureRows>;

// The member initialisers are the start-up values, so a fresh record is the state right after
// start-up (before the tile table is created).
struct GameState {
    // Settings.
    int mapWidth = 10;
    int mapHeight = 10;
    int lastTile = 6;
    int viewRadiusX = 2;
    int viewRadiusY = 2;
    int enemiesPerLevel = 1;
    int turnPolls = 10000;
    int enemyPace = 2;
    int levelTotal = 10;
    int colourMonitor = 1;
    int startLevel = 1;

    // Counters of the game in progress.
    int hiddenMode = 0;
    int score = 0;
    int lives = 0;
    int levelCount = 0;
    int level = 0;
    int activeEnemies = 0;
    int moveCount = 0;
    int playerX = 0;
    int playerY = 0;
    int targetX = 0;
    int targetY = 0;
    int dollarsLeft = 0;
    std::string lastKey;
    std::string codeWord;

    // levelGrid[level][x][y]; entries outside levels 1..10 and cells 1..10 stay Empty.
    LevelGrid levelGrid{};
    // tilePictures[tile][row]; created at start-up with lastTile + 1 tiles.
    std::vector<TilePicture> tilePictures;

    // The enemy table.
    std::array<int, kEnemySlots> enemyX{};
    std::array<int, kEnemySlots> enemyY{};
    std::array<int, kEnemySlots> enemyNextX{};
    std::array<int, kEnemySlots> enemyNextY{};
    std::array<CellCode, kEnemySlots> enemyUnder{};

    // The cell (x, y) of the level in play.
    CellCode& cell(int x, int y) { return levelGrid[level][x][y]; }
    CellCode cell(int x, int y) const { return levelGrid[level][x][y]; }
};

// Creates tilePictures with lastTile + 1 empty tiles of three rows each.
void CreateTileTable(GameState& state);

// Copies the built-in tile pictures and all ten levels into the state, overwriting play's changes.
void ReloadLevelData(GameState& state);

// Turns every Dollar of levels 1..levelTotal into Empty (the hidden mode's mazes).
void RemoveAllDollars(GameState& state);

}  // namespace sneer

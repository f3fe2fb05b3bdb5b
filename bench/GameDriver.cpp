// Playing the real game through its pseudo-terminal: the title, the hidden mode, and a game
// played until the enemy has taken every life.
// Coordinates: terminal rows and columns; board cells as view offsets dx, dy (-2..2). The colour
// display has 40 screen columns, each two terminal columns wide.
#include "bench/GameDriver.h"

#include <cstdio>
#include <random>
#include <stdexcept>

namespace sneer::bench {

namespace {

using namespace std::chrono_literals;

// The top-left terminal cell of the picture of view cell (dx, dy) on the 40-column screen:
// screen rows 6, 9, ..., 18 and screen columns 7, 10, ..., 19.
int PictureRow(int dy) { return 6 + 3 * (dy + 2); }
int PictureColumn(int dx) { return 2 * (7 + 3 * (dx + 2)) - 1; }

// The enemy's picture starts "\ /".
bool EnemyAt(const PtyProcess& game, int dx, int dy) {
    const auto& screen = game.screen();
    return screen.text(PictureRow(dy), PictureColumn(dx)) == "\\" &&
           screen.text(PictureRow(dy), PictureColumn(dx) + 4) == "/";
}

// The keypad key that steps by (dx, dy), each -1..1, not both 0.
char KeyFor(int dx, int dy) {
    static const char keys[3][3] = {{'7', '4', '1'}, {'8', 0, '2'}, {'9', '6', '3'}};
    return keys[dx + 1][dy + 1];
}

int Sign(int n) { return (n > 0) - (n < 0); }

bool GameOverShown(const PtyProcess& game) {
    return game.squeezedRow(25).rfind("GameOver", 0) == 0;
}

}  // namespace

void PrintScreen(const PtyProcess& game, const char* what) {
    std::fprintf(stderr, "benchmark: %s; the screen was:\n%s\n", what,
                 game.screen().picture().c_str());
}

bool ShowsTitle(const PtyProcess& game) {
    return game.screenHas("MEANSNEER") && game.screenHas("Press<c>tochoosevideomode") &&
           game.screenHas("Score:");
}

std::unique_ptr<PtyProcess> StartAtTitle(const std::string& binary, PtyOptions options) {
    auto game = std::make_unique<PtyProcess>(std::vector<std::string>{binary}, options);
    if (!game->readUntilScreen([&](const testing::VtermScreen&) { return ShowsTitle(*game); },
                               BenchClock::now() + 10s)) {
        PrintScreen(*game, "no title screen within 10 s");
        throw std::runtime_error("the game did not show its title screen");
    }
    return game;
}

bool EnterHiddenGame(PtyProcess& game) {
    game.write(kHiddenGameKeys);
    // The score line of the hidden mode starts with the player's coordinates: " 2  2 Score:".
    bool shown = game.readUntilScreen(
        [&](const testing::VtermScreen&) { return game.squeezedRow(24).rfind("22Score:", 0) == 0; },
        BenchClock::now() + 10s);
    if (!shown) PrintScreen(game, "no hidden-mode game within 10 s");
    // Whatever the first turn still sends has gone out before anything is measured.
    game.readUntilQuiet(100ms, BenchClock::now() + 2s);
    return shown;
}

bool PlayUntilGameOver(PtyProcess& game, std::chrono::seconds limit) {
    const Instant deadline = BenchClock::now() + limit;
    std::mt19937 engine(1234);
    std::uniform_int_distribution<int> step(-1, 1);
    std::uniform_int_distribution<int> percent(0, 99);
    game.write("\r");
    while (BenchClock::now() < deadline) {
        // The frame of the turn, then the board delay: a key sent now is read by the turn's key
        // wait and not left over for the wait after "Game Over".
        game.readUntilQuiet(5ms, BenchClock::now() + 500ms);
        game.readUntil(BenchClock::now() + 30ms);
        if (GameOverShown(game)) return true;
        if (EnemyAt(game, 0, 0)) {
            // Caught: the death tones play; no key may be typed until the board is redrawn.
            game.readUntil(BenchClock::now() + 1500ms);
            continue;
        }
        int enemyDx = 0, enemyDy = 0;
        bool seen = false;
        for (int dx = -2; dx <= 2 && !seen; ++dx)
            for (int dy = -2; dy <= 2 && !seen; ++dy)
                if ((dx || dy) && EnemyAt(game, dx, dy)) {
                    enemyDx = dx;
                    enemyDy = dy;
                    seen = true;
                }
        // Never standing still: a turn without a key takes 0.42 s, a move a few milliseconds, and
        // a wall bump no game time at all. The enemy is stopped for good by a wall between it
        // and a player who stands still, so wandering about is what brings it on.
        int dx = step(engine), dy = step(engine);
        if (seen && percent(engine) < 80) {
            dx = Sign(enemyDx);
            dy = Sign(enemyDy);
        }
        if (dx == 0 && dy == 0) continue;
        game.write(std::string(1, KeyFor(dx, dy)));
        if (seen && dx == enemyDx && dy == enemyDy) {
            // Walking into the enemy: the death tones play before anything is drawn.
            game.readUntil(BenchClock::now() + 1500ms);
        }
    }
    PrintScreen(game, "no game over within the time limit");
    return false;
}

}  // namespace sneer::bench

// A long game of random keys on a headless console, run by a flat step loop of the test's own,
// with the state's invariants checked after every step.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "play/Death.h"
#include "play/LevelStart.h"
#include "play/SeededRandom.h"
#include "play/TurnLoop.h"
#include "tests/support/PlayRig.h"

namespace sneer {
namespace {

using testing::PlayRig;

bool InPlayArea(int c) { return c >= 2 && c <= 9; }

// What a turn gets typed: mostly the eight directions, sometimes nothing or a key of no
// meaning, rarely "q".
std::string RandomKey(std::mt19937& keys) {
    static const char* const kKeys[] = {"1", "2", "3", "4", "6", "7", "8", "9", "5", "x", "", ""};
    if (std::uniform_int_distribution<int>(0, 2999)(keys) == 0) return "q";
    return kKeys[std::uniform_int_distribution<int>(0, std::size(kKeys) - 1)(keys)];
}

void ExpectInvariants(const GameState& s, bool betweenTurns, long turn) {
    ASSERT_TRUE(InPlayArea(s.playerX) && InPlayArea(s.playerY)) << "turn " << turn;
    for (int i = 1; i <= s.activeEnemies; ++i)
        ASSERT_TRUE(InPlayArea(s.enemyX[i]) && InPlayArea(s.enemyY[i]))
            << "turn " << turn << " enemy " << i;
    for (int i = 1; i < kEnemySlots; ++i)
        ASSERT_TRUE(s.enemyUnder[i] == CellCode::Empty || s.enemyUnder[i] == CellCode::Dollar)
            << "turn " << turn << " slot " << i;
    if (betweenTurns) {
        ASSERT_EQ(s.targetX, s.playerX) << "turn " << turn;
        ASSERT_EQ(s.targetY, s.playerY) << "turn " << turn;
    }
}

TEST(LongGame, RandomKeysKeepThePlayerAndEnemiesInsideAndTheTableSound) {
    PlayRig rig;
    SeededRandom random;
    random.seed(1986);
    Game game{rig.state, rig.console, random};
    GameState& s = rig.state;
    std::mt19937 keys(4242);

    struct Counts {
        long levelEnds = 0, deaths = 0, gameOvers = 0, quits = 0;
    } counts;
    const long kTurns = 100000;
    long turns = 0;
    Step step = Step::TitleScreen;
    while (turns < kTurns) {
        // Nothing the run keeps may grow with its length.
        rig.terminal.waits.clear();
        rig.tones.events.clear();
        switch (step) {
        case Step::TitleScreen:
            // A new game, as the title screen starts one, on either display. Without an enemy
            // the random walk clears whole levels; in hidden mode only "q" ends the game.
            s.lives = 3;
            s.score = 0;
            s.levelCount = s.startLevel - 1;
            s.colourMonitor = std::uniform_int_distribution<int>(0, 3)(keys) == 0 ? 0 : 1;
            s.enemiesPerLevel = std::uniform_int_distribution<int>(0, 1)(keys);
            s.hiddenMode = std::uniform_int_distribution<int>(0, 15)(keys) == 0 ? 1 : 0;
            if (s.hiddenMode == 1) s.enemiesPerLevel = 0;
            rig.console.SetTextWidth(80);
            step = Step::StartLevel;
            break;
        case Step::StartLevel: step = StartLevel(game); break;
        case Step::StartLife: step = StartLife(game); break;
        case Step::PlayTurn: {
            // A key is typed only when the turn will read it, so none is left over: the catch
            // check ends a turn before its key wait.
            bool caught = false;
            for (int i = 1; i <= s.activeEnemies; ++i)
                caught = caught || (s.enemyX[i] == s.playerX && s.enemyY[i] == s.playerY);
            std::string key = caught ? "" : RandomKey(keys);
            if (!key.empty()) rig.Type(key);
            step = PlayTurn(game);
            ++turns;
            if (!caught) {
                ASSERT_EQ(s.lastKey, key) << "turn " << turns;
            }
            if (step == Step::TitleScreen) ++counts.quits;
            if (step == Step::StartLevel) ++counts.levelEnds;
            break;
        }
        case Step::LoseLife:
            ++counts.deaths;
            if (s.lives == 1) {
                ++counts.gameOvers;
                // Now and then "c", so games also begin further on.
                rig.Type(std::uniform_int_distribution<int>(0, 9)(keys) == 0 ? "c" : " ");
            }
            step = LoseLife(game);
            break;
        default: FAIL() << "unexpected step " << static_cast<int>(step);
        }
        // Between a level start and its life start the enemies are not placed yet.
        if (step != Step::StartLife) ExpectInvariants(s, step == Step::PlayTurn, turns);
        if (HasFatalFailure()) return;
    }
    // The run went through every way a turn can end.
    EXPECT_GT(counts.levelEnds, 0);
    EXPECT_GT(counts.deaths, counts.gameOvers);
    EXPECT_GT(counts.gameOvers, 0);
    EXPECT_GT(counts.quits, 0);
    EXPECT_FALSE(rig.terminal.pendingInput());
}

}  // namespace
}  // namespace sneer

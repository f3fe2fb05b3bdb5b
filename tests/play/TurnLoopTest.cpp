// The turn loop, driven turn by turn on a headless console: keys, walls, the border wrap, fake
// walls, enemies in the way and under the player, scoring, the level end and "q".
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "play/TurnLoop.h"
#include "tests/support/PlayRig.h"
#include "tests/support/ScreenDump.h"

namespace sneer {
namespace {

using testing::PlayRig;
using testing::XY;

// Runs PlayTurn through a table of scenarios, then tests WaitForKey and CountDollars on their own.
// A TurnCase arranges a rig, queues keys and states what the turns must leave in the state, grid,
// view and key queue. Together the cases fix the order within a turn: catch check, key wait, test
// of the move against walls and enemies, enemy step, dollar count, and only then the player's move
// and its score. Several expected values follow from that order alone, so moving one of these
// stages changes them. A turn that returns another step than PlayTurn has to be the last of its
// case.
struct TurnCase {
    const char* name = "";
    void (*arrange)(PlayRig&) = nullptr;  // on top of the rig's level 1 from (2, 2), moveCount 0
    std::string keys{};                   // typed before the first turn
    int turns = 1;
    Step step = Step::PlayTurn;  // what the last turn returned; the others PlayTurn
    XY player{2, 2};
    // Rises by one for a turn that passes, even if the player stands still. A wall bump, a catch,
    // "q" and the level end add nothing. Enemies step at 0 and not at 1, so cases set it to 1 to
    // hold the enemy in place.
    int moveCount = 1;
    int score = 0;
    int lives = 3;
    // Not checked when unset, so a case that puts an enemy in play should give it.
    std::optional<XY> enemy{};   // slot 1, when one is in play
    std::optional<XY> target{};  // checked when the loop handed over to LoseLife
    std::vector<std::pair<XY, CellCode>> cells{};
    std::string centre{};  // when given, the picture at the view's centre, the player's cell
    // Stays empty when the last turn waited in vain, since the wait clears the key of the turn
    // before.
    std::string lastKey{};
    std::string pendingKey{};  // the first key still queued afterwards
};

// A catch at the start of a turn comes before the key wait, so in the cases that end that way
// lastKey still holds the key of the turn before.
const TurnCase kTurnCases[] = {
    {.name = "no key: the turn passes where the player stands",
     .cells = {{{2, 2}, CellCode::Empty}}},
    {.name = "5 is no direction", .keys = "5", .lastKey = "5"},
    {.name = "a capital letter is no direction", .keys = "Q", .lastKey = "Q"},
    {.name = "space is no direction", .keys = " ", .lastKey = " "},
    {.name = "an arrow key is no direction", .keys = "\x1b[A", .lastKey = std::string("\0H", 2)},
    {.name = "Alt with a digit is no direction",
     .keys = "\x1b"
             "6",
     .lastKey = std::string("\0\x7d", 2)},
    {.name = "a key typed ahead is used in the next turn",
     .keys = "66",
     .turns = 2,
     .player = {4, 2},
     .moveCount = 2,
     .score = 20,
     .cells = {{{3, 2}, CellCode::Empty}},
     .lastKey = "6"},
    {.name = "a key is used once: the next turn without one has none",
     .keys = "6",
     .turns = 2,
     .player = {3, 2},
     .moveCount = 2,
     .score = 10},
    {.name = "a wall bump costs no time and the enemy does not step",
     .arrange = [](PlayRig& r) { r.PutEnemy(1, 5, 5, CellCode::Dollar); },
     .keys = "888",
     .turns = 3,
     .moveCount = 0,
     .enemy = XY{5, 5},
     .lastKey = "8"},
    {.name = "a diagonal into the border corner is cancelled",
     .keys = "7",
     .moveCount = 0,
     .lastKey = "7"},
    {.name = "a diagonal between walls touching at their corners",
     .arrange = [](PlayRig& r) { r.PlayLevel(9); },
     .keys = "3",
     .player = {3, 3},
     .score = 10,
     .lastKey = "3"},
    {.name = "left tunnel, diagonally",
     .arrange =
         [](PlayRig& r) {
             // From (2, 7) the key 7 leads to (1, 6), a tunnel cell in the border, and the wrap
             // puts the player at x = 9 in the row reached, 6 and not 7. The tunnel cell must
             // survive the passage, hence its entry in cells.
             r.PlayLevel(2);
             r.PutPlayer(2, 7);
         },
     .keys = "7",
     .player = {9, 6},
     .score = 10,
     .cells = {{{1, 6}, CellCode::Tunnel}},
     .lastKey = "7"},
    {.name = "left tunnel",
     .arrange =
         [](PlayRig& r) {
             r.PlayLevel(2);
             r.PutPlayer(2, 6);
         },
     .keys = "4",
     .player = {9, 6},
     .score = 10,
     .lastKey = "4"},
    {.name = "right tunnel",
     .arrange =
         [](PlayRig& r) {
             // One column right of (9, 6) is the border cell (10, 6); the wrap leads to x = 2, the
             // first column inside the border.
             r.PlayLevel(2);
             r.PutPlayer(9, 6);
         },
     .keys = "6",
     .player = {2, 6},
     .score = 10,
     .lastKey = "6"},
    {.name = "top tunnel",
     .arrange =
         [](PlayRig& r) {
             // Rows wrap as columns do: (4, 2) goes up to (4, 1) and comes out at (4, 9).
             r.PlayLevel(3);
             r.PutPlayer(4, 2);
         },
     .keys = "8",
     .player = {4, 9},
     .score = 10,
     .lastKey = "8"},
    {.name = "bottom tunnel",
     .arrange =
         [](PlayRig& r) {
             r.PlayLevel(3);
             r.PutPlayer(4, 9);
         },
     .keys = "2",
     .player = {4, 2},
     .score = 10,
     .lastKey = "2"},
    {.name = "a fake wall lets the player through, scores nothing and opens",
     .arrange =
         [](PlayRig& r) {
             // The first 6 enters the fake wall at (4, 3) for no points, the second takes the
             // dollar at (5, 3) for 10. The cell left behind becomes floor, so the passage stays
             // open.
             r.PlayLevel(6);
             r.PutPlayer(3, 3);
         },
     .keys = "66",
     .turns = 2,
     .player = {5, 3},
     .moveCount = 2,
     .score = 10,
     .cells = {{{4, 3}, CellCode::Empty}},
     .lastKey = "6"},
    {.name = "through a tunnel onto the enemy as it steps away: its dollar is scored",
     .arrange =
         [](PlayRig& r) {
             // The key 2 leads to the border cell (7, 10) and the wrap to (7, 2), the enemy's
             // cell. Unlike a plain walk into an enemy this is no catch at once. The enemy steps
             // first, towards the player's old cell (7, 9), so it goes to (7, 3) and puts its
             // dollar back in time for the player to score it. The dollar at (7, 3) stays in view
             // because the enemy is not marked there until the next turn.
             r.PlayLevel(3);
             r.PutPlayer(7, 9);
             r.PutEnemy(1, 7, 2, CellCode::Dollar);
         },
     .keys = "2",
     .player = {7, 2},
     .score = 10,
     .enemy = XY{7, 3},
     .cells = {{{7, 9}, CellCode::Empty}, {{7, 3}, CellCode::Dollar}},
     .lastKey = "2"},
    {.name = "through a tunnel onto the enemy on a turn without a step: caught next turn",
     .arrange =
         [](PlayRig& r) {
             r.PlayLevel(3);
             r.PutPlayer(7, 9);
             r.PutEnemy(1, 7, 2, CellCode::Dollar);
             // Holds the enemy on (7, 2), so its dollar stays hidden under the mark and the player
             // arrives without scoring. The second turn finds both on one cell and ends before its
             // key wait, which leaves lastKey at "2".
             r.state.moveCount = 1;
         },
     .keys = "2",
     .turns = 2,
     .step = Step::LoseLife,
     .player = {7, 2},
     .moveCount = 2,
     .enemy = XY{7, 2},
     .target = XY{7, 2},
     .lastKey = "2"},
    {.name = "through a tunnel onto the enemy whose step is blocked: both share the cell",
     .arrange =
         [](PlayRig& r) {
             r.PlayLevel(2);
             r.PutPlayer(2, 6);
             // The enemy heads for the player's old cell (2, 6), but its way to (8, 6) is blocked.
             // Even so it puts its dollar back, so the player arriving at (9, 6) scores 10 and is
             // caught at the start of the next turn.
             r.PutEnemy(1, 9, 6, CellCode::Dollar);
         },
     .keys = "4",
     .turns = 2,
     .step = Step::LoseLife,
     .player = {9, 6},
     .score = 10,
     .enemy = XY{9, 6},
     .target = XY{9, 6},
     .lastKey = "4"},
    {.name = "the last dollar ends the level one turn later, without a move",
     .arrange =
         [](PlayRig& r) {
             // The count comes before the move within a turn, so the first turn still sees the
             // dollar it is about to take. The second counts none and ends the level before
             // moveCount can rise again.
             r.KeepOnlyDollars({{3, 2}});
         },
     .keys = "6",
     .turns = 2,
     .step = Step::StartLevel,
     .player = {3, 2},
     .score = 10},
    {.name = "a catch on the turn after the last dollar comes before the level end",
     .arrange =
         [](PlayRig& r) {
             r.KeepOnlyDollars({{3, 2}});
             // In the first turn the enemy steps from (4, 3) towards the player's old cell (2, 2)
             // and lands on (3, 2), just where the player goes. The second turn would also find no
             // dollar left, but the catch check runs first.
             r.PutEnemy(1, 4, 3);
         },
     .keys = "6",
     .turns = 2,
     .step = Step::LoseLife,
     .player = {3, 2},
     .score = 10,
     .enemy = XY{3, 2},
     .target = XY{3, 2},
     .lastKey = "6"},
    {.name = "a dollar under the enemy is not counted on a turn without a step",
     .arrange =
         [](PlayRig& r) {
             r.KeepOnlyDollars({{5, 5}});
             r.PutEnemy(1, 5, 5, CellCode::Dollar);
             // With no step this turn the only dollar stays hidden under the enemy's mark, the
             // count gives 0 and the level ends. The next case differs only in leaving moveCount
             // at 0.
             r.state.moveCount = 1;
         },
     .step = Step::StartLevel,
     .enemy = XY{5, 5},
     .cells = {{{5, 5}, CellCode::Enemy}}},
    {.name = "a dollar under the enemy counts again once the enemy steps off",
     .arrange =
         [](PlayRig& r) {
             r.KeepOnlyDollars({{5, 5}});
             // At moveCount 0 the enemy steps to (4, 4) and writes its dollar back to (5, 5)
             // before the count, so the level goes on.
             r.PutEnemy(1, 5, 5, CellCode::Dollar);
         },
     .enemy = XY{4, 4},
     .cells = {{{5, 5}, CellCode::Dollar}}},
    {.name = "the 1000th point gives a life",
     .arrange = [](PlayRig& r) { r.state.score = 990; },
     .keys = "6",
     .player = {3, 2},
     .score = 1000,
     .lives = 4,
     .lastKey = "6"},
    {.name = "so does the 2000th",
     .arrange = [](PlayRig& r) { r.state.score = 1990; },
     .keys = "6",
     .player = {3, 2},
     .score = 2000,
     .lives = 4,
     .lastKey = "6"},
    {.name = "points past a thousand give none",
     .arrange = [](PlayRig& r) { r.state.score = 1000; },
     .keys = "6",
     .player = {3, 2},
     .score = 1010,
     .lives = 3,
     .lastKey = "6"},
    {.name = "nor does a round hundred that is no thousand",
     .arrange = [](PlayRig& r) { r.state.score = 1090; },
     .keys = "6",
     .player = {3, 2},
     .score = 1100,
     .lives = 3,
     .lastKey = "6"},
    {.name = "q leaves at once, keeping the marks and the score",
     .arrange =
         [](PlayRig& r) {
             // Any score other than 0 will do here, to show that "q" does not reset it.
             r.state.score = 70;
             r.PutEnemy(1, 5, 5);
         },
     .keys = "q6",
     .step = Step::TitleScreen,
     .moveCount = 0,
     .score = 70,
     .enemy = XY{5, 5},
     .cells = {{{2, 2}, CellCode::Player}, {{5, 5}, CellCode::Enemy}},
     .lastKey = "q",
     .pendingKey = "6"},
    {.name = "walking into the enemy's cell, though it would step away",
     .arrange = [](PlayRig& r) { r.PutEnemy(1, 3, 2); },
     .keys = "6",
     .step = Step::LoseLife,
     .moveCount = 0,
     .enemy = XY{3, 2},
     .target = XY{3, 2},
     .lastKey = "6"},
    {.name = "an enemy on the player's cell is a catch before the key is read",
     .arrange = [](PlayRig& r) { r.PutEnemy(1, 2, 2); },
     .keys = "6",
     .step = Step::LoseLife,
     .moveCount = 0,
     .enemy = XY{2, 2},
     .target = XY{2, 2},
     .pendingKey = "6"},
    {.name = "a catch at the start of a turn shows the enemy's face on the player's cell",
     .arrange = [](PlayRig& r) { r.PutEnemy(1, 2, 2); },
     .step = Step::LoseLife,
     .moveCount = 0,
     .enemy = XY{2, 2},
     .target = XY{2, 2},
     .cells = {{{2, 2}, CellCode::Enemy}},
     .centre = "\\ /\n\\_/\n   "},
    {.name = "an enemy steps onto the player standing still: caught next turn",
     .arrange =
         [](PlayRig& r) {
             r.EmptyInside();
             // Needed to keep the level going: with no dollar at all the first turn would return
             // StartLevel before any catch. It has to follow EmptyInside, which would wipe it.
             r.state.cell(9, 9) = CellCode::Dollar;
             r.PutEnemy(1, 3, 3);
         },
     .turns = 2,
     .step = Step::LoseLife,
     .enemy = XY{2, 2},
     .target = XY{2, 2}},
    {.name = "an enemy steps onto the cell the player leaves: no catch",
     .arrange = [](PlayRig& r) { r.PutEnemy(1, 3, 2); },
     .keys = "2",
     .turns = 2,
     .player = {2, 3},
     .moveCount = 2,
     .score = 10,
     .enemy = XY{2, 2},
     .cells = {{{2, 2}, CellCode::Enemy}}},
    {.name = "in hidden mode no dollar left does not end the level",
     .arrange =
         [](PlayRig& r) {
             r.state.hiddenMode = 1;
             // The same empty grid ends the level outside hidden mode, so hiddenMode alone keeps
             // both turns going.
             r.KeepOnlyDollars({});
         },
     .keys = "2",
     .turns = 2,
     .player = {2, 3},
     .moveCount = 2},
};

// Names the case in failure messages instead of dumping its bytes.
void PrintTo(const TurnCase& c, std::ostream* out) { *out << c.name; }

class TurnLoop : public ::testing::TestWithParam<TurnCase> {};

TEST_P(TurnLoop, Scenario) {
    const TurnCase& c = GetParam();
    SCOPED_TRACE(c.name);
    PlayRig rig;
    // Null for cases that play the rig as it comes.
    if (c.arrange) c.arrange(rig);
    // All keys are queued at once and each turn takes at most one, so a surplus key shows up as
    // pendingKey.
    rig.Type(c.keys);

    Step step = Step::PlayTurn;
    for (int turn = 1; turn <= c.turns; ++turn) {
        step = PlayTurn(rig.game);
        if (turn < c.turns) {
            // Stops the case here, since playing on after the loop has handed over would only add
            // misleading failures.
            ASSERT_EQ(step, Step::PlayTurn) << "turn " << turn;
        }
        if (step == Step::PlayTurn) {
            // Between turns the target is the player's cell.
            EXPECT_EQ(rig.state.targetX, rig.state.playerX);
            EXPECT_EQ(rig.state.targetY, rig.state.playerY);
        }
    }
    // Only the last turn's step is left in the variable; the earlier ones were checked inside the
    // loop.
    EXPECT_EQ(step, c.step);
    EXPECT_EQ(rig.player(), c.player);
    EXPECT_EQ(rig.state.moveCount, c.moveCount);
    EXPECT_EQ(rig.state.score, c.score);
    EXPECT_EQ(rig.state.lives, c.lives);
    if (c.enemy) {
        EXPECT_EQ(rig.enemy(1), *c.enemy);
    }
    if (c.target) {
        EXPECT_EQ((XY{rig.state.targetX, rig.state.targetY}), *c.target);
    }
    for (const auto& [cell, code] : c.cells) {
        EXPECT_EQ(rig.at(cell.x, cell.y), code) << "(" << cell.x << ", " << cell.y << ")";
    }
    if (!c.centre.empty()) {
        // With both view radii 2 the player's cell is drawn on rows 12..14, columns 13..15.
        std::string centre;
        // substr counts from 0, so 12 is column 13. Rows are joined by line breaks with none after
        // the last, the form in which centre is written.
        for (int row = 12; row <= 14; ++row)
            centre +=
                testing::Row(rig.console.screen(), row).substr(12, 3) + (row < 14 ? "\n" : "");
        EXPECT_EQ(centre, c.centre);
    }
    EXPECT_EQ(rig.state.lastKey, c.lastKey);
    // Polling takes the key out of the queue, so this has to come last. For cases without a
    // pendingKey it shows that nothing was left over.
    EXPECT_EQ(rig.console.PollKey(), c.pendingKey);
}

INSTANTIATE_TEST_SUITE_P(Cases, TurnLoop, ::testing::ValuesIn(kTurnCases),
                         [](const ::testing::TestParamInfo<TurnCase>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the readable case names can't be used; SCOPED_TRACE and
                             // PrintTo show them instead.
                             return "case" + std::to_string(info.index);
                         });

// A paste of 1000 keys in play: the queue keeps its first 15 and drops the rest, so a "q" typed
// after it, once the game has begun taking the pasted keys, leaves within 16 turns instead of
// after 1000 board delays (20 s).
TEST(TurnLoop, AQTypedAfterAPasteActsWithinSixteenTurns) {
    PlayRig rig;
    rig.Type(std::string(1000, '5'));  // no direction: the player stands still
    // Typed with a delay because the queue is full right after the paste and would drop the "q"
    // too. By then a few turns have made room, and it lines up behind the keys still waiting: 15
    // kept keys and the "q" make 16 turns.
    rig.terminal.typeAt(rig.clock.now() + std::chrono::milliseconds(50), "q");
    int turns = 0;
    Step step = Step::PlayTurn;
    // The bound lies above the 1000 pasted keys, so a queue that kept them all would fail the
    // checks below instead of being cut short, and a lost "q" can't loop forever.
    while (step == Step::PlayTurn && turns < 1100) {
        step = PlayTurn(rig.game);
        ++turns;
    }
    EXPECT_EQ(step, Step::TitleScreen);
    EXPECT_LE(turns, 16);
}

// The key wait ends at the first key, and without one it lasts turnPolls polls.
TEST(WaitForKey, WaitsTurnPollsPollsForAKey) {
    struct Case {
        int turnPolls;
        const char* keys;
        std::string lastKey;
        Nanos waited;
    };
    // One poll takes 40 microseconds of the rig's clock: 10000 polls make 400 ms, 2500 make 100
    // ms. A key already queued is found by the first poll, before any time has passed.
    const Case cases[] = {
        {10000, "", "", std::chrono::milliseconds(400)},
        {2500, "", "", std::chrono::milliseconds(100)},
        {10000, "7", "7", Nanos::zero()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turnPolls);
        PlayRig rig;
        rig.state.turnPolls = c.turnPolls;
        // Shows that a wait without a key empties lastKey; otherwise the key of an earlier turn
        // would act again.
        rig.state.lastKey = "stale";
        rig.Type(c.keys);
        Nanos start = rig.clock.now();
        WaitForKey(rig.game);
        EXPECT_EQ(rig.state.lastKey, c.lastKey);
        EXPECT_EQ(rig.clock.now() - start, c.waited);
    }
}

// At 40 microseconds a poll the key arrives after 3750 polls. The exact comparison shows that the
// wait neither runs on to its end nor looks for keys only now and then.
TEST(WaitForKey, AKeyTypedDuringTheWaitEndsIt) {
    PlayRig rig;
    rig.terminal.typeAt(rig.clock.now() + std::chrono::milliseconds(150), "4");
    Nanos start = rig.clock.now();
    WaitForKey(rig.game);
    EXPECT_EQ(rig.state.lastKey, "4");
    EXPECT_EQ(rig.clock.now() - start, std::chrono::milliseconds(150));
}

TEST(CountDollars, CountsOnlyDollarCellsOfTheLevelInPlay) {
    PlayRig rig;
    CountDollars(rig.game);
    EXPECT_EQ(rig.state.dollarsLeft, 44);
    // Marks hide what lies under them; other levels and cells outside the maze do not count.
    rig.state.cell(2, 2) = CellCode::Player;
    // Both marked cells held dollars among the 44, so marking them leaves 42. The two writes below
    // would shift the result if the count read another level or went past column 10.
    rig.state.cell(5, 5) = CellCode::Enemy;
    rig.state.levelGrid[2][3][2] = CellCode::Empty;
    rig.state.levelGrid[1][11][5] = CellCode::Dollar;
    CountDollars(rig.game);
    EXPECT_EQ(rig.state.dollarsLeft, 42);
}

}  // namespace
}  // namespace sneer

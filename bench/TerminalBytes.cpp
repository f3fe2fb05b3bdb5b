// Bytes sent to the terminal: the first title frame, the first frame of a game, a turn in which
// nothing changes, and a move turn, each against a full redraw of the same screen. A full
// redraw is what the game sends when the terminal changes size; the pty is made one column
// wider and back, and the second redraw, at 80 x 25 again, is the reference.
#include "bench/Benchmarks.h"
#include "bench/GameDriver.h"

namespace sneer::bench {

namespace {

using namespace std::chrono_literals;

// A turn without a key: the board delay (20 ms) and the key wait (10000 polls of 40 us).
constexpr double kIdleTurnSeconds = 0.42;

std::size_t FullRedraw(PtyProcess& game) {
    game.resize(25, 81);
    game.readUntilQuiet(100ms, BenchClock::now() + 2s);
    game.resize(25, 80);
    return game.readUntilQuiet(100ms, BenchClock::now() + 2s);
}

}  // namespace

void TerminalBytes(const BenchSetup& setup, std::vector<Row>& rows) {
    auto game = std::make_unique<PtyProcess>(std::vector<std::string>{setup.binary});
    game->readUntilScreen([&](const testing::VtermScreen&) { return ShowsTitle(*game); },
                          BenchClock::now() + 10s);
    game->readUntilQuiet(100ms, BenchClock::now() + 2s);
    const std::size_t titleFrame = game->bytesRead();
    const std::size_t titleRedraw = FullRedraw(*game);
    rows.push_back({"Bytes, first title frame (from start)", Format("%zu B", titleFrame),
                    Format("full redraw: %zu B", titleRedraw), "", ""});

    std::size_t before = game->bytesRead();
    if (!EnterHiddenGame(*game)) {
        rows.push_back({"Bytes, game frames", "not reached", "", "", kNotMeasured});
        return;
    }
    const std::size_t playFrame = game->bytesRead() - before;
    const std::size_t playRedraw = FullRedraw(*game);
    rows.push_back({"Bytes, first frame of a game (40 columns)", Format("%zu B", playFrame),
                    Format("full redraw: %zu B", playRedraw), "", ""});

    before = game->bytesRead();
    game->readUntil(BenchClock::now() + 10s);
    const std::size_t still = game->bytesRead() - before;
    const double turns = 10 / kIdleTurnSeconds;
    rows.push_back({"Bytes per unchanged turn (standing still, 10 s)",
                    Format("%.1f B (%zu B in %.0f turns)", still / turns, still, turns),
                    Format("full redraw: %zu B", playRedraw), "0 B", Verdict(still == 0)});

    constexpr int kMoves = 100;
    before = game->bytesRead();
    for (int i = 0; i < kMoves; ++i) {
        game->write(i % 2 == 0 ? "6" : "4");
        Instant arrived;
        game->readFirstByte(BenchClock::now() + 1s, arrived);
        game->readUntilQuiet(5ms, BenchClock::now() + 1s);
        game->readUntil(BenchClock::now() + 30ms);
    }
    const double perMove = double(game->bytesRead() - before) / kMoves;
    rows.push_back({"Bytes per move turn (mean of 100)",
                    Format("%.0f B (%.1f %% of a redraw)", perMove, 100 * perMove / playRedraw),
                    Format("full redraw: %zu B", playRedraw), "", ""});
}

}  // namespace sneer::bench

// Idle CPU: the game left alone on the title screen, standing still in a game without enemies,
// and on the game-over wait, each measured over the same 10 s as a process that waits for a key
// by spinning. CPU is the whole process's (every thread), from its CPU-time clock.
#include <cstdio>
#include <thread>

#include "bench/Benchmarks.h"
#include "bench/GameDriver.h"

namespace sneer::bench {

namespace {

using namespace std::chrono_literals;
constexpr double kWindowSeconds = 10;
constexpr double kTargetPercent = 0.2;

double Percent(double cpuSeconds) { return 100.0 * cpuSeconds / kWindowSeconds; }

}  // namespace

void IdleCpu(const BenchSetup& setup, std::vector<Row>& rows) {
    auto title = StartAtTitle(setup.binary);
    auto standing = StartAtTitle(setup.binary);
    auto gameOver = StartAtTitle(setup.binary);
    bool inGame = EnterHiddenGame(*standing);
    const Instant playStart = BenchClock::now();
    bool over = PlayUntilGameOver(*gameOver, 300s);
    std::fprintf(stderr, "  game over after %.1f s of play\n",
                 Ms(playStart, BenchClock::now()) / 1000);
    // The death tones and the last frames are over before the window opens.
    for (PtyProcess* game : {title.get(), standing.get(), gameOver.get()})
        game->readUntil(BenchClock::now() + 1s);

    PtyProcess spinner({setup.self, "--spin", "11"});
    std::this_thread::sleep_for(200ms);
    PtyProcess* measured[] = {title.get(), standing.get(), gameOver.get(), &spinner};
    double before[4], after[4];
    for (int i = 0; i < 4; ++i) before[i] = measured[i]->cpuSeconds();
    // The window is spent reading what the processes write, so none of them waits on a full pty.
    const Instant end = BenchClock::now() + std::chrono::duration_cast<BenchClock::duration>(
                                                std::chrono::duration<double>(kWindowSeconds));
    while (BenchClock::now() < end)
        for (PtyProcess* process : measured)
            process->readUntil(std::min(end, BenchClock::now() + 20ms));
    for (int i = 0; i < 4; ++i) after[i] = measured[i]->cpuSeconds();

    const double spinPercent = Percent(after[3] - before[3]);
    const std::string reference = Format("spinning wait: %.1f %%", spinPercent);
    const char* names[] = {"Idle CPU, title screen (10 s)",
                           "Idle CPU, standing still in a game (10 s)",
                           "Idle CPU, game-over wait (10 s)"};
    const bool reached[] = {true, inGame, over};
    for (int i = 0; i < 3; ++i) {
        if (!reached[i]) {
            rows.push_back({names[i], "not reached", reference, "< 0.2 % of a core", kNotMeasured});
            continue;
        }
        const double cpu = after[i] - before[i];
        rows.push_back({names[i], Format("%.3f %% (%.1f ms)", Percent(cpu), cpu * 1000), reference,
                        "< 0.2 % of a core", Verdict(Percent(cpu) < kTargetPercent)});
    }
}

}  // namespace sneer::bench

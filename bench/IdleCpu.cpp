// Idle CPU: the game left alone on the title screen, standing still in a game without enemies,
// and on the game-over wait, each measured over the same 10 s as worm and robots (bsdgames),
// left alone after their first screen. CPU is the whole process's (every thread), from its
// CPU-time clock; wake-ups are its threads' voluntary context switches, each of which ends a
// sleep of the process's own asking.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "bench/Benchmarks.h"
#include "bench/GameDriver.h"

namespace sneer::bench {

namespace {

using namespace std::chrono_literals;
constexpr double kWindowSeconds = 10;
constexpr double kTargetPercent = 0.2;

double Percent(double cpuSeconds) { return 100.0 * cpuSeconds / kWindowSeconds; }

// The voluntary context switches of every thread of a process so far.
long WakeUps(pid_t pid) {
    long total = 0;
    std::error_code error;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream status(task.path() / "status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                total += std::stol(line.substr(line.find(':') + 1));
    }
    return total;
}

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

    // The references: bsdgames' worm, which moves on a timer, and robots, which waits for a key.
    std::vector<std::unique_ptr<PtyProcess>> references;
    std::vector<std::string> referenceNames;
    for (const char* name : {"worm", "robots"}) {
        const std::string path = std::string("/usr/games/") + name;
        if (access(path.c_str(), X_OK) != 0) continue;
        references.push_back(std::make_unique<PtyProcess>(std::vector<std::string>{path}));
        referenceNames.push_back(name);
    }
    std::this_thread::sleep_for(500ms);
    std::vector<PtyProcess*> measured = {title.get(), standing.get(), gameOver.get()};
    for (auto& reference : references) measured.push_back(reference.get());
    std::vector<double> before, after;
    std::vector<long> wakeBefore, wakeAfter;
    for (PtyProcess* process : measured) {
        before.push_back(process->cpuSeconds());
        wakeBefore.push_back(WakeUps(process->pid()));
    }
    // The window is spent reading what the processes write, so none of them waits on a full pty.
    const Instant end = BenchClock::now() + std::chrono::duration_cast<BenchClock::duration>(
                                                std::chrono::duration<double>(kWindowSeconds));
    while (BenchClock::now() < end)
        for (PtyProcess* process : measured)
            process->readUntil(std::min(end, BenchClock::now() + 20ms));
    for (PtyProcess* process : measured) {
        after.push_back(process->cpuSeconds());
        wakeAfter.push_back(WakeUps(process->pid()));
    }
    auto figures = [&](std::size_t i) {
        const double cpu = after[i] - before[i];
        return Format("%.3f %% (%.1f ms), %.1f wake-ups/s", Percent(cpu), cpu * 1000,
                      (wakeAfter[i] - wakeBefore[i]) / kWindowSeconds);
    };
    std::string reference;
    for (std::size_t r = 0; r < references.size(); ++r)
        reference += (r == 0 ? "" : "; ") + referenceNames[r] + ": " + figures(3 + r);
    if (reference.empty()) reference = "none: worm and robots (bsdgames) not installed";
    const char* names[] = {"Idle CPU, title screen (10 s)",
                           "Idle CPU, standing still in a game (10 s)",
                           "Idle CPU, game-over wait (10 s)"};
    const bool reached[] = {true, inGame, over};
    for (std::size_t i = 0; i < 3; ++i) {
        if (!reached[i]) {
            rows.push_back({names[i], "not reached", reference, "< 0.2 % of a core", kNotMeasured});
            continue;
        }
        const double cpu = after[i] - before[i];
        rows.push_back({names[i], figures(i), reference, "< 0.2 % of a core",
                        Verdict(Percent(cpu) < kTargetPercent)});
    }
    for (auto& process : references) process->wait(BenchClock::now());
}

}  // namespace sneer::bench

// Headless speed: the whole game (title, play, deaths, game over) on a fake clock, with a
// terminal that types random keys at random instants, for 10 million turns in a process of its
// own. Figures: turns per second, the resident set at the end of the first and of the last tenth
// of the run (read from /proc/self/statm), and the deepest stack seen in each tenth, sampled at every wait: a run whose steps
// nested would grow both.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/Benchmarks.h"
#include "bench/Child.h"
#include "console/KeyPress.h"
#include "console/Terminal.h"
#include "console/TextConsole.h"
#include "console/ToneOutput.h"
#include "frontend/StartProgram.h"
#include "frontend/StepLoop.h"
#include "play/Game.h"
#include "play/SeededRandom.h"
#include "state/GameState.h"
#include "tests/support/FakeClock.h"

namespace sneer::bench {

namespace {

constexpr long kTurns = 10'000'000;
// What the resident set may grow by between the first and the last tenth: the allocator's own
// bookkeeping. A leak of a single byte a turn would add 9 MB.
constexpr long kRssSlackKb = 256;

// Types a key at a random instant in most waits: mostly the direction digits, some Enter (to
// start games and end the colour answer) and a few other keys. Never "q", which would quit
// from the title screen. Every wait is also a sample of the stack's depth.
class RandomKeyTerminal final : public Terminal {
public:
    RandomKeyTerminal(testing::FakeClock& clock, std::uintptr_t stackBase)
        : clock_(clock), stackBase_(stackBase) {}

    void present(const Screen&, bool) override {}
    void bell() override {}
    void finish(const Screen&) override {}
    void readKeys(Nanos deadline, std::vector<KeyPress>& keys) override {
        volatile char marker = 0;
        const std::uintptr_t depth = stackBase_ - reinterpret_cast<std::uintptr_t>(&marker);
        if (depth > deepest) deepest = depth;
        const Nanos now = clock_.now();
        if (percent_(engine_) < 70) {
            const Nanos at = now + std::chrono::microseconds(delayUs_(engine_));
            if (at <= deadline) {
                clock_.set(at);
                keys.push_back({std::string(1, key()), {}});
                return;
            }
        }
        if (deadline == kNever) {
            clock_.advance(std::chrono::milliseconds(100));
            keys.push_back({std::string(1, key()), {}});
            return;
        }
        clock_.set(deadline);
    }

    std::uintptr_t deepest = 0;  // since the last reset

private:
    char key() {
        static const char digits[] = "12346789";
        const int roll = percent_(engine_);
        if (roll < 85) return digits[roll % 8];
        if (roll < 93) return '\r';
        static const char others[] = "5nNc x";
        return others[roll % 6];
    }

    testing::FakeClock& clock_;
    std::uintptr_t stackBase_;
    std::mt19937 engine_{20261222};
    std::uniform_int_distribution<int> percent_{0, 99};
    std::uniform_int_distribution<int> delayUs_{0, 300000};
};

long ResidentKb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace

int RunHeadless(long turns) {
    volatile char base = 0;
    testing::FakeClock clock;
    RandomKeyTerminal terminal(clock, reinterpret_cast<std::uintptr_t>(&base));
    SilentToneOutput tones;
    TextConsole console(terminal, clock, tones);
    GameState state;
    SeededRandom random;
    Game game{state, console, random};

    const long tenth = turns / 10;
    long played = 0, games = 0;
    std::string series;  // the resident set at the end of every tenth
    std::uintptr_t firstDeepest = 0;
    const Nanos gameStart = clock.now();
    const auto start = std::chrono::steady_clock::now();
    Step step = StartProgram(game, clock);
    while (played < turns && step != Step::Ended) {
        if (step == Step::PlayTurn) {
            ++played;
            if (played == tenth) firstDeepest = terminal.deepest;
            if (played % tenth == 0) series += " " + std::to_string(ResidentKb());
            if (played == turns - tenth) terminal.deepest = 0;  // the last tenth is measured afresh
        }
        if (step == Step::NewGame) ++games;
        step = Dispatch(game, step);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("turns %ld\nseconds %.3f\ngames %ld\n", played, seconds, games);
    std::printf("rss_tenths%s\n", series.c_str());
    std::printf("stack_first %zu\nstack_last %zu\n", static_cast<std::size_t>(firstDeepest),
                static_cast<std::size_t>(terminal.deepest));
    std::printf("game_hours %.1f\n",
                std::chrono::duration<double>(clock.now() - gameStart).count() / 3600);
    return step == Step::Ended ? 1 : 0;
}

void HeadlessSpeed(const BenchSetup& setup, std::vector<Row>& rows) {
    ChildResult child = RunChild({setup.self, "--headless", std::to_string(kTurns)});
    auto figures = Figures(child.output);
    if (child.status != 0 || figures.count("turns") == 0) {
        rows.push_back(
            {"Headless speed", Format("failed (status %d)", child.status), "", "", kNotMeasured});
        return;
    }
    const double turns = std::stod(figures["turns"]);
    const double seconds = std::stod(figures["seconds"]);
    rows.push_back({"Headless turns per second (10 M turns of random play, fake clock)",
                    Format("%.0f turns/s (%.1f s, %s games, %s h of game time)", turns / seconds,
                           seconds, figures["games"].c_str(), figures["game_hours"].c_str()),
                    "none: nothing else plays these turns", "", ""});
    std::istringstream tenths(figures["rss_tenths"]);
    std::vector<long> rss{std::istream_iterator<long>(tenths), std::istream_iterator<long>()};
    const long rssFirst = rss.empty() ? 0 : rss.front();
    const long rssLast = rss.empty() ? 0 : rss.back();
    rows.push_back(
        {"Headless RSS, after the first and the last tenth",
         Format("%ld KB -> %ld KB (peak %ld KB)", rssFirst, rssLast, child.usage.ru_maxrss),
         "flat: the first tenth's", "< 256 KB more", Verdict(rssLast - rssFirst < kRssSlackKb)});
    const long stackFirst = std::stol(figures["stack_first"]);
    const long stackLast = std::stol(figures["stack_last"]);
    rows.push_back({"Headless stack depth, deepest in the first and the last tenth",
                    Format("%ld B -> %ld B", stackFirst, stackLast), "flat: the first tenth's",
                    "no growth", Verdict(stackLast <= stackFirst)});
}

}  // namespace sneer::bench

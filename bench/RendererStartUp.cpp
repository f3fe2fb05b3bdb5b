// The renderer's share of start-up: building a Renderer and drawing its first frame, the whole
// title screen on an 80 x 24 UTF-8 terminal, each timed with the monotonic clock in a process of
// its own, so that the renderer's code and data are as cold as when the game starts. The title
// is the one the game draws, caught from the console on a terminal that ends the program at its
// first wait.
#include <time.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "bench/Benchmarks.h"
#include "bench/Child.h"
#include "bench/Sample.h"
#include "console/Terminal.h"
#include "console/TextConsole.h"
#include "console/ToneOutput.h"
#include "frontend/StartProgram.h"
#include "frontend/StepLoop.h"
#include "play/Game.h"
#include "play/SeededRandom.h"
#include "state/GameState.h"
#include "terminal/Renderer.h"
#include "tests/support/FakeClock.h"

namespace sneer::bench {

namespace {

constexpr int kRuns = 20;

// Keeps the last screen drawn and ends the program at the first wait for a key.
class TitleCatcher final : public Terminal {
public:
    void present(const Screen& screen, bool) override { shown = screen; }
    void bell() override {}
    void finish(const Screen&) override {}
    void readKeys(Nanos, std::vector<KeyPress>&) override { throw ConsoleClosed(0); }

    std::optional<Screen> shown;
};

long long NowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

}  // namespace

int RunFirstFrame() {
    testing::FakeClock clock;
    TitleCatcher catcher;
    SilentToneOutput tones;
    GameState state;
    SeededRandom random;
    {
        TextConsole console(catcher, clock, tones);
        Game game{state, console, random};
        try {
            Step step = StartProgram(game, clock);
            while (step != Step::Ended) step = Dispatch(game, step);
        } catch (const ConsoleClosed&) {}
    }
    if (!catcher.shown) return 1;
    TerminalCaps caps;
    caps.colours = 256;
    caps.cursor.underline = "\x1b[4 q";
    caps.cursor.block = "\x1b[2 q";
    caps.cursor.shapeReset = "\x1b[0 q";
    const long long start = NowNs();
    auto renderer = std::make_unique<Renderer>(caps);
    const long long built = NowNs();
    const std::string frame = renderer->frame(*catcher.shown, true, 24, 80);
    const long long drawn = NowNs();
    std::printf("constructor_ns %lld\nframe_ns %lld\nbytes %zu\ncolumns %d\n", built - start,
                drawn - built, frame.size(), catcher.shown->columns);
    return 0;
}

void RendererStartUp(const BenchSetup& setup, std::vector<Row>& rows) {
    std::vector<double> builtUs, drawnUs;
    std::string bytes, columns;
    for (int run = 0; run < kRuns; ++run) {
        ChildResult child = RunChild({setup.self, "--first-frame"});
        auto figures = Figures(child.output);
        if (child.status != 0 || figures.count("frame_ns") == 0) {
            rows.push_back({"Renderer at start-up", Format("failed (status %d)", child.status), "",
                            "", kNotMeasured});
            return;
        }
        builtUs.push_back(std::stod(figures["constructor_ns"]) / 1000);
        drawnUs.push_back(std::stod(figures["frame_ns"]) / 1000);
        bytes = figures["bytes"];
        columns = figures["columns"];
    }
    rows.push_back({"Renderer at start-up: constructor, first frame of the title (80 x 24)",
                    Format("%.1f us + %.1f us (%s B, %s-column screen; medians of %d processes)",
                           Median(builtUs), Median(drawnUs), bytes.c_str(), columns.c_str(), kRuns),
                    "none: a share of the start-up rows' own work", "", kNoTarget});
}

}  // namespace sneer::bench

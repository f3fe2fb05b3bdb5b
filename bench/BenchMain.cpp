// `make bench`: runs every benchmark against the game binary named on the command line and
// prints one table. The same program also serves as the reference and helper processes the
// benchmarks start (--echo, --hold, --tones, --headless, --first-frame).
// Usage: mean-sneer-bench GAME [--page WEB_PAGE_DIR] [--only NAME...]
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <set>
#include <string>

#include "bench/Benchmarks.h"

namespace sneer::bench {

namespace {

// Echoes every byte back as soon as it comes, in raw mode: a user-space process's round trip.
int RunEcho() {
    termios raw{};
    tcgetattr(STDIN_FILENO, &raw);
    cfmakeraw(&raw);
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    std::fputs("ready", stdout);
    std::fflush(stdout);
    char byte;
    while (read(STDIN_FILENO, &byte, 1) == 1) {
        if (write(STDOUT_FILENO, &byte, 1) != 1) break;
    }
    return 0;
}

// Holds the terminal open with the line discipline's echo on and never reads it, so that every
// key typed comes back from the kernel alone; ends when it is killed or the terminal hangs up.
int RunHold() {
    termios cooked{};
    tcgetattr(STDIN_FILENO, &cooked);
    cooked.c_lflag |= ECHO;
    tcsetattr(STDIN_FILENO, TCSANOW, &cooked);
    std::fputs("ready", stdout);
    std::fflush(stdout);
    for (;;) pause();
}

}  // namespace

}  // namespace sneer::bench

int main(int argc, char** argv) {
    using namespace sneer::bench;
    if (argc >= 2) {
        const std::string mode = argv[1];
        if (mode == "--echo") return RunEcho();
        if (mode == "--hold") return RunHold();
        if (mode == "--tones") return RunTones(argc > 2 ? argv[2] : "");
        if (mode == "--headless") return RunHeadless(argc > 2 ? std::atol(argv[2]) : 10'000'000);
        if (mode == "--first-frame") return RunFirstFrame();
    }
    if (argc < 2) {
        std::fprintf(
            stderr,
            "usage: %s GAME [--page WEB_PAGE_DIR] "
            "[--only idle|bytes|latency|startup|renderer|kills|tones|pipewire|headless|page ...]\n",
            argv[0]);
        return 2;
    }
    BenchSetup setup{std::filesystem::absolute(argv[1]).string(),
                     std::filesystem::read_symlink("/proc/self/exe").string(), START_UP_REFERENCE,
                     START_UP_HELLO, ""};
    std::set<std::string> only;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--page") == 0 && i + 1 < argc)
            setup.page = std::filesystem::absolute(argv[++i]).string();
        else if (std::strcmp(argv[i], "--only") != 0)
            only.insert(argv[i]);
    }

    struct Benchmark {
        const char* name;
        void (*run)(const BenchSetup&, std::vector<Row>&);
    };
    const Benchmark benchmarks[] = {
        {"startup", StartUp},  {"renderer", RendererStartUp},  {"kills", KillSweep},
        {"idle", IdleCpu},     {"bytes", TerminalBytes},       {"latency", KeyLatency},
        {"tones", ToneTiming}, {"pipewire", ServerToneTiming}, {"headless", HeadlessSpeed},
        {"page", WebPage},
    };
    std::vector<Row> rows;
    bool failed = false;
    for (const Benchmark& benchmark : benchmarks) {
        if (!only.empty() && only.count(benchmark.name) == 0) continue;
        std::fprintf(stderr, "running: %s\n", benchmark.name);
        try {
            benchmark.run(setup, rows);
        } catch (const std::exception& error) {
            rows.push_back(
                {benchmark.name, std::string("failed: ") + error.what(), "", "", kNotMeasured});
        }
    }
    std::printf("\nMean Sneer benchmarks (%ld cores)\n\n", sysconf(_SC_NPROCESSORS_ONLN));
    PrintTable(rows);
    // Missed targets are in the table; only a figure that could not be measured fails the run.
    for (const Row& row : rows) failed |= row.verdict == kNotMeasured;
    return failed ? 1 : 0;
}

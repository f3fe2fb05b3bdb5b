// Start-up: from the fork that execs the game to the moment the whole title screen has arrived,
// and the peak RSS of the process until then (the kernel's VmHWM, which starts afresh at exec,
// where ru_maxrss would also count the benchmark's own pages in the child before exec), with each
// sound driver SDL may meet: whatever this machine has, the disk writer, and ALSA with a device
// that does not exist. None of them may matter, since no tone sounds before the first death.
// References, started in the same rounds in a random order each round: a C++ program of the
// game's link shape that calls setupterm and prints one line, which the game is held to, and a C
// program that prints one line and links nothing but the C library. Each round gives the game's
// ratio to each; the rows show their median and spread. Then the guardian's share of memory,
// read from the kernel while the game stands on its title screen. Where the kernel allows
// uprobes, in starts of their own, the instant each program reaches its own `_start`: what the
// kernel's exec and the dynamic loader take of its start-up.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <sstream>

#include "bench/Benchmarks.h"
#include "bench/EntryProbe.h"
#include "bench/GameDriver.h"
#include "bench/Sample.h"
#include "tests/support/Subprocess.h"

namespace sneer::bench {

namespace {

using namespace std::chrono_literals;
constexpr int kRounds = 60;
// The most the game may take against the C++ hello, and the most memory before its first tone.
constexpr double kMaxHelloRatio = 1.15;
constexpr long kMaxRssKb = 4096;

struct Starts {
    struct Shown {
        pid_t pid;
        Instant forked;
        double ms;
    };
    std::vector<double> ms;
    std::vector<Shown> shown;
    long maxRssKb = 0;
    int failed = 0;

    double median() const { return Median(ms); }
    double max() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

// The peak RSS of a running process, in KB; 0 if unread.
long PeakRssKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

// One start: until the screen shows what the program draws first in full, then its peak RSS,
// then a 'q' for the game, which quits from its title, or a line for the reference, and the
// wait for its end.
void StartOnce(const std::vector<std::string>& argv, const PtyOptions& options, bool game,
               Starts& starts) {
    PtyProcess process(argv, options);
    const bool shown = process.readUntilScreen(
        [&](const testing::VtermScreen&) {
            return game ? ShowsTitle(process) : process.screenHas("MEANSNEER");
        },
        BenchClock::now() + 5s);
    // The frame is whole once the read that completed it returned; parsing it is the bench's
    // work, and a frame of 2 KB takes the bench's terminal longer than the hello's line.
    const Instant at = process.lastReadAt();
    if (!shown) {
        ++starts.failed;
        return;
    }
    starts.ms.push_back(Ms(process.started(), at));
    starts.shown.push_back({process.pid(), process.started(), starts.ms.back()});
    starts.maxRssKb = std::max(starts.maxRssKb, PeakRssKb(process.pid()));
    process.write(game ? "q" : "\n");
    process.wait(BenchClock::now() + 5s);
}

// "Rss" and "Pss" of a process, in KB, from the kernel's sum over its mappings; 0 if unread.
struct Memory {
    long rssKb = 0;
    long pssKb = 0;
};

Memory MemoryOf(pid_t pid) {
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    Memory memory;
    std::string name;
    long kb = 0;
    std::string line;
    while (std::getline(rollup, line)) {
        std::istringstream fields(line);
        if (!(fields >> name >> kb)) continue;
        if (name == "Rss:") memory.rssKb = kb;
        if (name == "Pss:") memory.pssKb = kb;
    }
    return memory;
}

// The game's one child while it runs: the guardian. -1 if there is none.
pid_t GuardianOf(pid_t game) {
    std::ifstream children("/proc/" + std::to_string(game) + "/task/" + std::to_string(game) +
                           "/children");
    pid_t child = -1;
    children >> child;
    return child;
}

// Fork to `_start` of every start shown, and its share of the start-up to the first frame.
struct Entries {
    std::vector<double> ms;
    std::vector<double> shares;
    int missed = 0;
};

Entries EntriesOf(const Starts& starts, const std::map<pid_t, Instant>& hits) {
    Entries entries;
    for (const Starts::Shown& start : starts.shown) {
        const auto hit = hits.find(start.pid);
        if (hit == hits.end()) {
            ++entries.missed;
            continue;
        }
        entries.ms.push_back(Ms(start.forked, hit->second));
        entries.shares.push_back(entries.ms.back() / start.ms);
    }
    return entries;
}

// In rounds of their own, after the others, so that no figure above holds a probe's trap.
void EntryShare(const BenchSetup& setup, std::vector<Row>& rows) {
    const std::string figure =
        "Fork to the program's _start: the kernel's exec, the dynamic loader";
    EntryProbe gameEntry(setup.binary);
    EntryProbe referenceEntry(setup.reference);
    const std::string& unavailable =
        gameEntry.unavailable().empty() ? referenceEntry.unavailable() : gameEntry.unavailable();
    if (!unavailable.empty()) {
        rows.push_back({figure, "not measured here: " + unavailable, "", "", kNoTarget});
        return;
    }
    Starts games;
    Starts references;
    for (int round = 0; round < kRounds; ++round) {
        StartOnce({setup.reference}, {}, false, references);
        StartOnce({setup.binary}, {}, true, games);
    }
    const Entries ours = EntriesOf(games, gameEntry.hits());
    const Entries theirs = EntriesOf(references, referenceEntry.hits());
    const std::string referenceText =
        Format("C program printing a line: %.2f ms, %.0f %% of its start-up", Median(theirs.ms),
               100 * Median(theirs.shares));
    if (games.failed > 0 || references.failed > 0 || ours.missed > 0 || theirs.missed > 0) {
        rows.push_back(
            {figure,
             Format("%d of %d starts not shown or without a hit, %d of the reference's",
                    games.failed + ours.missed, kRounds, references.failed + theirs.missed),
             referenceText, "", kNotMeasured});
        return;
    }
    rows.push_back({Format("%s (median of %d)", figure.c_str(), kRounds),
                    Format("%.2f ms, %.0f %% of the start-up to the title frame", Median(ours.ms),
                           100 * Median(ours.shares)),
                    referenceText, "", kNoTarget});
}

// The file setupterm comes from, as the dynamic loader finds it for program; "" if none.
std::string TinfoLibrary(const std::string& program) {
    std::istringstream lines(testing::RunProgram({"ldd", program}).out);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t arrow = line.find("=> /");
        if (line.find("libtinfo.so") != std::string::npos && arrow != std::string::npos)
            return line.substr(arrow + 3, line.find(' ', arrow + 3) - arrow - 3);
    }
    return "";
}

// Where the game's work after main goes, beside the hello's: a uprobe on the entry of each step
// of the game's start (and on setupterm's entry and return, in both), in rounds of their own,
// each step's median time from the one before over the starts.
void AfterMain(const BenchSetup& setup, std::vector<Row>& rows) {
    const std::string figure = "Where the work after main goes, to the first frame (uprobes)";
    struct Mark {
        const char* label;  // the step that ends here
        std::unique_ptr<EntryProbe> probe;
    };
    const std::string tinfo = TinfoLibrary(setup.binary);
    Mark gameMarks[] = {
        {"", std::make_unique<EntryProbe>(setup.binary, "main")},
        {"main to the profile",
         std::make_unique<EntryProbe>(setup.binary, "_ZN5sneer21StandardOutputProfileEv")},
        {"profile before setupterm", std::make_unique<EntryProbe>(tinfo, "setupterm")},
        {"setupterm", std::make_unique<EntryProbe>(tinfo, "setupterm", true)},
        {"the rest of the profile",
         std::make_unique<EntryProbe>(
             setup.binary, "_ZN5sneer13PosixTerminalC2ERNS_5ClockENS_15TerminalProfileE")},
        {"the terminal's parts and signals",
         std::make_unique<EntryProbe>(
             setup.binary, "_ZN5sneer11TextConsoleC2ERNS_8TerminalERNS_5ClockERNS_10ToneOutputE")},
        {"the console and the tone output",
         std::make_unique<EntryProbe>(setup.binary, "_ZN5sneer15ShowTitleScreenERNS_4GameE")},
        {"the title's screen and its frame",
         std::make_unique<EntryProbe>(setup.binary,
                                      "_ZN5sneer16TerminalGuardian5startERK7termiosNSt7__cxx1112"
                                      "basic_stringIcSt11char_traitsIcESaIcEEES9_S9_")},
    };
    EntryProbe helloMain(setup.hello, "main");
    for (const Mark& mark : gameMarks) {
        const std::string& unavailable = !mark.probe->unavailable().empty()
                                             ? mark.probe->unavailable()
                                             : helloMain.unavailable();
        if (!unavailable.empty()) {
            rows.push_back({figure, "not measured here: " + unavailable, "", "", kNoTarget});
            return;
        }
    }
    Starts games;
    Starts hellos;
    std::mt19937 shuffle{std::random_device{}()};
    for (int round = 0; round < kRounds; ++round) {
        if (std::uniform_int_distribution<int>(0, 1)(shuffle) == 0) {
            StartOnce({setup.binary}, {}, true, games);
            StartOnce({setup.hello}, {}, false, hellos);
        } else {
            StartOnce({setup.hello}, {}, false, hellos);
            StartOnce({setup.binary}, {}, true, games);
        }
    }
    std::vector<std::map<pid_t, Instant>> gameHits;
    for (Mark& mark : gameMarks) gameHits.push_back(mark.probe->hits());
    const std::map<pid_t, Instant> helloMains = helloMain.hits();
    // The marks from main on, in order, then the frame; the steps between them, start by start.
    auto steps = [](const Starts& starts, const std::vector<const std::map<pid_t, Instant>*>& hits,
                    std::vector<std::vector<double>>& ms) {
        ms.assign(hits.size(), {});
        for (const Starts::Shown& start : starts.shown) {
            std::vector<Instant> at;
            for (const auto* byPid : hits) {
                const auto hit = byPid->find(start.pid);
                if (hit == byPid->end()) break;
                at.push_back(hit->second);
            }
            if (at.size() < hits.size()) continue;
            at.push_back(start.forked + std::chrono::duration_cast<BenchClock::duration>(
                                            std::chrono::duration<double, std::milli>(start.ms)));
            for (std::size_t i = 1; i < at.size(); ++i) ms[i - 1].push_back(Ms(at[i - 1], at[i]));
        }
    };
    std::vector<const std::map<pid_t, Instant>*> gameOrder;
    for (const auto& hits : gameHits) gameOrder.push_back(&hits);
    std::vector<std::vector<double>> gameMs;
    steps(games, gameOrder, gameMs);
    std::vector<std::vector<double>> helloMs;
    steps(hellos, {&helloMains, &gameHits[2], &gameHits[3]}, helloMs);
    if (gameMs[0].size() < kRounds / 2 || helloMs[0].size() < kRounds / 2) {
        rows.push_back({figure,
                        Format("%zu of %d game starts with every hit, %zu of the hello's",
                               gameMs[0].size(), kRounds, helloMs[0].size()),
                        "", "", kNotMeasured});
        return;
    }
    std::string ours;
    double total = 0;
    for (std::size_t i = 0; i < gameMs.size(); ++i) {
        const double ms = Median(gameMs[i]);
        total += ms;
        const char* label =
            i + 1 < gameMs.size()
                ? gameMarks[i + 1].label
                : "the guardian's fork, raw mode and the write, until the bench has "
                  "the frame";
        ours += Format("%s%s %.3f", i == 0 ? "" : ", ", label, ms);
    }
    const double helloTotal = Median(helloMs[0]) + Median(helloMs[1]) + Median(helloMs[2]);
    rows.push_back(
        {Format("%s, ms, medians of %zu", figure.c_str(), gameMs[0].size()),
         Format("%s; in all %.3f ms", ours.c_str(), total),
         Format("C++ + tinfo hello, same rounds: main to setupterm %.3f, setupterm %.3f, the rest "
                "to its line %.3f; in all %.3f ms",
                Median(helloMs[0]), Median(helloMs[1]), Median(helloMs[2]), helloTotal),
         "", kNoTarget});
}

void Guardian(const BenchSetup& setup, std::vector<Row>& rows) {
    auto game = StartAtTitle(setup.binary);
    const pid_t guardian = GuardianOf(game->pid());
    const Memory guardianMemory = guardian > 0 ? MemoryOf(guardian) : Memory{};
    const Memory gameMemory = MemoryOf(game->pid());
    game->write("q");
    game->wait(BenchClock::now() + 5s);
    if (guardianMemory.rssKb == 0 || gameMemory.rssKb == 0) {
        rows.push_back(
            {"Guardian RSS / PSS, on the title screen", "not found", "", "", kNotMeasured});
        return;
    }
    rows.push_back({"Guardian RSS / PSS, on the title screen",
                    Format("%ld KB / %ld KB", guardianMemory.rssKb, guardianMemory.pssKb),
                    Format("the game then: %ld KB / %ld KB", gameMemory.rssKb, gameMemory.pssKb),
                    "", kNoTarget});
}

}  // namespace

void StartUp(const BenchSetup& setup, std::vector<Row>& rows) {
    struct Driver {
        const char* name;
        PtyOptions options;
        Starts starts;
        Starts hello;
        Starts reference;
        std::vector<double> helloRatios;  // the game's start against each reference's, per round
        std::vector<double> referenceRatios;
    };
    Driver drivers[] = {
        {"this machine's sound", {}, {}, {}, {}, {}, {}},
        {"SDL disk driver",
         {25, 80, {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", "/dev/null"}}},
         {},
         {},
         {},
         {},
         {}},
        {"ALSA, no such device",
         {25, 80, {{"SDL_AUDIODRIVER", "alsa"}, {"AUDIODEV", "hw:99,0"}}},
         {},
         {},
         {},
         {},
         {}},
    };
    // Round by round, so that the programs meet the machine's load alike, and in a fresh random
    // order each round: a fixed order gives each program the same neighbour every time, and the
    // start before another moves its time by several per cent.
    std::mt19937 shuffle{std::random_device{}()};
    for (int round = 0; round < kRounds; ++round) {
        for (Driver& driver : drivers) {
            int order[] = {0, 1, 2};
            std::shuffle(std::begin(order), std::end(order), shuffle);
            const std::size_t shown[] = {driver.starts.ms.size(), driver.hello.ms.size(),
                                         driver.reference.ms.size()};
            for (int program : order) {
                if (program == 0) StartOnce({setup.binary}, driver.options, true, driver.starts);
                if (program == 1) StartOnce({setup.hello}, driver.options, false, driver.hello);
                if (program == 2)
                    StartOnce({setup.reference}, driver.options, false, driver.reference);
            }
            if (driver.starts.ms.size() > shown[0] && driver.hello.ms.size() > shown[1] &&
                driver.reference.ms.size() > shown[2]) {
                driver.helloRatios.push_back(driver.starts.ms.back() / driver.hello.ms.back());
                driver.referenceRatios.push_back(driver.starts.ms.back() /
                                                 driver.reference.ms.back());
            }
        }
    }
    for (const Driver& driver : drivers) {
        const std::string reference =
            Format("C++ + tinfo hello: %.2f ms (max %.2f), %ld KB; C program printing a line: "
                   "%.2f ms (max %.2f), %ld KB; same rounds",
                   driver.hello.median(), driver.hello.max(), driver.hello.maxRssKb,
                   driver.reference.median(), driver.reference.max(), driver.reference.maxRssKb);
        if (driver.starts.failed > 0 || driver.reference.failed > 0 || driver.hello.failed > 0 ||
            driver.starts.maxRssKb == 0 || driver.reference.maxRssKb == 0) {
            rows.push_back({Format("Start-up to title frame, %s", driver.name),
                            Format("%d of %d starts not shown, %d of the hello's, %d of the C "
                                   "program's",
                                   driver.starts.failed, kRounds, driver.hello.failed,
                                   driver.reference.failed),
                            reference, "", kNotMeasured});
            continue;
        }
        const Sample hello(driver.helloRatios);
        const Sample c(driver.referenceRatios);
        rows.push_back(
            {Format("Start-up to title frame, %s (%d rounds, random order)", driver.name, kRounds),
             Format("%.2f ms (max %.2f); per round %.2f x the hello (p10-p90 %.2f-%.2f), %.2f x "
                    "the C program (%.2f-%.2f)",
                    driver.starts.median(), driver.starts.max(), hello.median(), hello.at(0.1),
                    hello.at(0.9), c.median(), c.at(0.1), c.at(0.9)),
             reference, Format("<= %.2f x the hello", kMaxHelloRatio),
             Verdict(hello.median() <= kMaxHelloRatio)});
        rows.push_back(
            {Format("Peak RSS before the first tone, %s", driver.name),
             Format("%ld KB, %.2f x the C program, %.2f x the hello", driver.starts.maxRssKb,
                    double(driver.starts.maxRssKb) / driver.reference.maxRssKb,
                    double(driver.starts.maxRssKb) / driver.hello.maxRssKb),
             reference, Format("<= %ld KB", kMaxRssKb),
             Verdict(driver.starts.maxRssKb <= kMaxRssKb)});
    }
    EntryShare(setup, rows);
    AfterMain(setup, rows);
    Guardian(setup, rows);
}

}  // namespace sneer::bench

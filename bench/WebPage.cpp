// The game's page in headless chromium, beside the references measured in the same run: page
// load and bytes transferred against an xterm.js-only page that writes one line, key latency
// against an echo page on the same terminal, the standing turn with the tab in front and hidden,
// and the tab's CPU on the title and standing still,
// beside the idle xterm.js-only page. The measuring is web/PageBench.js's, run by node; this
// turns its figures into the table's rows.
#include <cmath>
#include <filesystem>
#include <map>
#include <string>

#include "bench/Benchmarks.h"
#include "bench/Child.h"

namespace sneer::bench {

namespace {

constexpr double kMaxLoadRatio = 1.5;
// A fixed budget for the whole page as the network takes it, gzipped.
constexpr double kMaxPageBytes = 400'000;
constexpr double kMaxOverEchoMs = 2;
// A hidden tab keeps the pace of one in front, as a terminal game behind another window does.
constexpr double kMaxHiddenPaceOffPercent = 1;
// A standing turn is 420 ms: a thawed page that takes up its pace begins at most three turns in
// the second after the thaw, the first of them at once.
constexpr int kMaxThawedTurns = 3;
// The idle xterm.js page's browser, all its processes, varies by about this much over 10 s on a
// loaded machine (/proc counts in 10 ms ticks); a running AudioContext adds about 130 ms.
constexpr double kMaxOverIdleBrowserMs = 50;

const char* const kFigures[] = {
    "Page load: navigation to the whole title frame",
    "Page size: bytes transferred, gzipped",
    "Page key latency: key event to the Terminal.write of the frame",
    "Page standing turn, tab in front and hidden",
    "Page thawed after 3 s frozen",
    "Page CPU over 10 s: title screen / after a key / standing still in a game",
};

void NotMeasured(const std::string& why, std::vector<Row>& rows) {
    for (const char* figure : kFigures) rows.push_back({figure, why, "", "", kNotMeasured});
}

double Kb(double bytes) { return bytes / 1000; }

}  // namespace

void WebPage(const BenchSetup& setup, std::vector<Row>& rows) {
    if (setup.page.empty() || !std::filesystem::exists(setup.page + "/index.html")) {
        NotMeasured("not measured: no page built (make web)", rows);
        return;
    }
    ChildResult child = RunChild({"node", WEB_PAGE_BENCH, setup.page});
    auto figures = Figures(child.output);
    if (child.status != 0 || figures.count("cpu_window_ms") == 0) {
        NotMeasured(Format("not measured: the page benchmark failed (status %d)", child.status),
                    rows);
        return;
    }
    auto number = [&](const char* name) { return std::stod(figures[name]); };

    const double loadRatio = number("load_ratio_median");
    rows.push_back(
        {Format("Page load: navigation to the whole title frame on screen, median of %.0f",
                number("load_loads")),
         Format("%.1f ms (%.1f-%.1f), %.2f x the reference (median of the rounds' ratios)",
                number("load_game_median_ms"), number("load_game_min_ms"),
                number("load_game_max_ms"), loadRatio),
         Format("xterm.js page writing one line, loaded in turn: %.1f ms (%.1f-%.1f)",
                number("load_reference_median_ms"), number("load_reference_min_ms"),
                number("load_reference_max_ms")),
         Format("<= %.1f x", kMaxLoadRatio), Verdict(loadRatio <= kMaxLoadRatio)});

    const double bytes = number("size_game_bytes");
    const double bytesReference = number("size_reference_bytes");
    rows.push_back({"Page size: bytes transferred, gzipped (unpacked)",
                    Format("%.1f KB (%.1f KB), %.2f x the reference", Kb(bytes),
                           Kb(number("size_game_decoded_bytes")), bytes / bytesReference),
                    Format("xterm.js-only page: %.1f KB (%.1f KB)", Kb(bytesReference),
                           Kb(number("size_reference_decoded_bytes"))),
                    Format("<= %.0f KB", Kb(kMaxPageBytes)), Verdict(bytes <= kMaxPageBytes)});

    const int keys = static_cast<int>(number("latency_keys"));
    const int answered = static_cast<int>(number("latency_game_answered"));
    const int echoed = static_cast<int>(number("latency_echo_answered"));
    if (answered == 0 || echoed < keys) {
        rows.push_back(
            {kFigures[2],
             Format("%d of %d keys answered, by the echo page %d", answered, keys, echoed), "", "",
             kNotMeasured});
    } else {
        const double p99 = number("latency_game_p99_ms");
        const double echoP99 = number("latency_echo_p99_ms");
        const std::string reference = Format("echo page, same terminal: median %.3f, p99 %.3f ms",
                                             number("latency_echo_median_ms"), echoP99);
        rows.push_back({Format("Page key latency: key event to the Terminal.write of the frame, "
                               "median (%d keys)",
                               keys),
                        Format("%.3f ms", number("latency_game_median_ms")), reference, "",
                        kNoTarget});
        rows.push_back({"Page key latency, 99th percentile",
                        Format("%.3f ms (max %.3f, %d answered), echo page %+.3f ms", p99,
                               number("latency_game_max_ms"), answered, p99 - echoP99),
                        reference, Format("<= echo page + %.0f ms", kMaxOverEchoMs),
                        Verdict(p99 <= echoP99 + kMaxOverEchoMs && answered == keys)});
    }

    auto offPercent = [&](const std::string& where) {
        return 100 * (number(("pace_" + where + "_hidden_ms").c_str()) /
                          number(("pace_" + where + "_visible_ms").c_str()) -
                      1);
    };
    const double httpOff = offPercent("http");
    const double fileOff = offPercent("file");
    const bool onWorkers =
        figures["pace_http_worker"] == "true" && figures["pace_file_worker"] == "true";
    rows.push_back(
        {"Page standing turn, hidden mode, in front / hidden behind another tab (http; file://)",
         Format("%.2f / %.2f ms (%+.2f %%); %.2f / %.2f ms (%+.2f %%)%s",
                number("pace_http_visible_ms"), number("pace_http_hidden_ms"), httpOff,
                number("pace_file_visible_ms"), number("pace_file_hidden_ms"), fileOff,
                onWorkers ? "" : ", waits on the page's own timers"),
         "the same page with its tab in front, same run (a turn is 420 ms)",
         Format("hidden within %.0f %%", kMaxHiddenPaceOffPercent),
         Verdict(std::abs(httpOff) <= kMaxHiddenPaceOffPercent &&
                 std::abs(fileOff) <= kMaxHiddenPaceOffPercent)});
    const int thawedTurns = static_cast<int>(number("pace_thawed_turns"));
    rows.push_back({"Page thawed after 3 s frozen: turns begun in the next second",
                    Format("%d in %.0f ms", thawedTurns, number("pace_thawed_window_ms")),
                    "none: a bound, as a turn is 420 ms",
                    Format("<= %d, no burst", kMaxThawedTurns),
                    Verdict(thawedTurns <= kMaxThawedTurns)});

    // The game's own CPU is its script time: every wake of the game, and of xterm.js, runs
    // script. The rest of the task time is the browser's own, which the idle page has too.
    auto cpu = [&](const std::string& page) {
        return Format("script %.2f ms, tasks %.1f ms, renderer process %.0f ms, browser %.0f ms",
                      number(("cpu_" + page + "_script_ms").c_str()),
                      number(("cpu_" + page + "_task_ms").c_str()),
                      number(("cpu_" + page + "_process_ms").c_str()),
                      number(("cpu_" + page + "_browser_ms").c_str()));
    };
    const std::string idle = "idle xterm.js-only page: " + cpu("idle");
    const double titleScriptMs = number("cpu_title_script_ms");
    rows.push_back({"Page CPU over 10 s, title screen", cpu("title"), idle, "0 ms of script",
                    Verdict(titleScriptMs < 0.005)});
    const double keyedOverIdleMs = number("cpu_keyed_browser_ms") - number("cpu_idle_browser_ms");
    rows.push_back({"Page CPU over 10 s, title screen after a key it ignores (5 s on)",
                    cpu("keyed") + ", audio " + figures["cpu_keyed_audio"], idle,
                    Format("browser <= the idle page's + %.0f ms", kMaxOverIdleBrowserMs),
                    Verdict(keyedOverIdleMs <= kMaxOverIdleBrowserMs)});
    rows.push_back(
        {"Page CPU over 10 s, standing still in a game", cpu("standing"), idle, "", kNoTarget});
}

}  // namespace sneer::bench

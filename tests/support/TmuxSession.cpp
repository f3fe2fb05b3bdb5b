// Drives a private tmux server through its command line. Coordinates: pane rows and columns
// counted from 1; tmux's own 0-based cursor position is converted on the way in.
#include "tests/support/TmuxSession.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/support/Subprocess.h"

namespace sneer::testing {

namespace {

// Runs a command in a detached tmux session and lets a test type into it, read its screen and wait
// for changes. Each action is a separate run of the tmux client, made by tmux() through RunProgram
// and tied to this object's server by its socket name. The constructor starts server and session,
// and the destructor kills the server and removes the socket. The wait methods all go through
// waitFor, which polls a predicate built on text(), status() or styledScreen() and prints
// describe() when time runs out.
constexpr const char* kSessionName = "sneer";
constexpr auto kPollInterval = std::chrono::milliseconds(20);

// The environment for tmux itself: the test's own, without TMUX (a test run from inside tmux must
// still start its own server) and with a UTF-8 locale so the server treats pane text as UTF-8.
const ChildEnvironment kClientEnvironment = {{{"LANG", "C.UTF-8"}},
                                             {"TMUX", "TMUX_PANE", "LC_ALL"}};

// A final newline adds no empty line, but blank lines between others are kept: "a\n\nb\n" gives
// three.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

std::string RightTrimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

void SleepFor(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

// The process id keeps test programs running side by side apart, and the counter keeps sessions
// within one program apart: process 4321 starts with sneer-test-4321-0. Two sessions with one name
// would share a server, and the first to end would kill both.
std::string UniqueSocketName() {
    static std::atomic<int> counter{0};
    return "sneer-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
}

}  // namespace

TmuxSession::TmuxSession(const std::string& command, TmuxOptions options)
    : socket_(UniqueSocketName()), options_(std::move(options)) {
    // One invocation sets the options before the pane exists, so even a command that ends at
    // once leaves a dead pane behind to ask for its status. The status line is off so the pane
    // has every row, and the dead-pane notice is empty so the last screen stays as it was.
    std::vector<std::string> args = {"start-server",
                                     ";",
                                     "set-option",
                                     "-g",
                                     "exit-empty",
                                     "on",
                                     ";",
                                     "set-option",
                                     "-g",
                                     "remain-on-exit",
                                     "on",
                                     ";",
                                     "set-option",
                                     "-g",
                                     "remain-on-exit-format",
                                     "",
                                     ";",
                                     "set-option",
                                     "-g",
                                     "status",
                                     "off",
                                     ";",
                                     "set-option",
                                     "-g",
                                     "default-terminal",
                                     options_.terminal,
                                     ";",
                                     "set-option",
                                     "-g",
                                     "default-shell",
                                     "/bin/sh",
                                     ";",
                                     "new-session",
                                     "-d",
                                     "-s",
                                     kSessionName,
                                     "-x",
                                     std::to_string(options_.columns),
                                     "-y",
                                     std::to_string(options_.rows)};
    // These options belong to new-session, the last command in the list, so they must be added
    // after it and before the command to run.
    if (!options_.workingDirectory.empty()) {
        args.push_back("-c");
        args.push_back(options_.workingDirectory);
    }
    for (const auto& [name, value] : options_.env) {
        args.push_back("-e");
        args.push_back(name + "=" + value);
    }
    // One argument, whatever spaces it holds: tmux hands it to the default shell, set to /bin/sh
    // above, so shell quoting applies to it.
    args.push_back(command);
    tmux(std::move(args));
    // Reached only when the session was created, since tmux() throws on failure; the destructor
    // kills the server only when this is set.
    alive_ = true;
    // Asked while the server is up, because the destructor needs the path after the server has
    // gone. The newline that tmux prints after it must go, or unlink would look for another name.
    std::string path = tmux({"display-message", "-p", "#{socket_path}"});
    while (!path.empty() && path.back() == '\n') path.pop_back();
    socketPath_ = path;
}

TmuxSession::~TmuxSession() {
    if (!alive_) return;
    try {
        // The exit status is ignored, as the server may have gone already, and exceptions stop
        // here because a destructor must not throw.
        RunProgram({"tmux", "-L", socket_, "kill-server"}, {kClientEnvironment});
    } catch (...) {}
    // The server leaves its socket file behind; one per test would pile up.
    if (!socketPath_.empty()) unlink(socketPath_.c_str());
}

std::string TmuxSession::tmux(std::vector<std::string> arguments) {
    // -L picks this session's own server, -f /dev/null keeps the user's tmux configuration from
    // changing the results, and -u makes the client treat its output as UTF-8.
    std::vector<std::string> argv = {"tmux", "-u", "-L", socket_, "-f", "/dev/null"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    RunResult result = RunProgram(argv, {kClientEnvironment});
    // Any status but 0 becomes an exception with the arguments and tmux's own message, which is
    // there because RunProgram collects standard error by default.
    if (result.status != 0) {
        std::string joined;
        for (const std::string& a : arguments) joined += " " + a;
        throw std::runtime_error("tmux" + joined + " failed (" + std::to_string(result.status) +
                                 "): " + result.err);
    }
    return result.out;
}

void TmuxSession::sendKeys(std::string_view literal) {
    if (literal.empty()) return;
    // -l sends the text as it stands, so "Enter" types five letters instead of pressing the key,
    // and -- lets the text begin with a dash.
    tmux({"send-keys", "-t", kSessionName, "-l", "--", std::string(literal)});
}

void TmuxSession::sendKey(const std::string& keyName) {
    // Without -l, tmux looks the argument up as a key name, such as Enter or Up.
    tmux({"send-keys", "-t", kSessionName, keyName});
}

void TmuxSession::sendBytes(std::string_view bytes) {
    if (bytes.empty()) return;
    // -H takes each argument as a character code in hexadecimal, so control bytes can be sent that
    // would be awkward as text: ESC goes as 1b.
    std::vector<std::string> args = {"send-keys", "-t", kSessionName, "-H"};
    for (char c : bytes) {
        char hex[3];
        // Two digits and the terminator fill hex exactly. Without the cast, a byte above 0x7f
        // would be negative where char is signed and print as eight digits.
        std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(c));
        args.emplace_back(hex);
    }
    tmux(std::move(args));
}

void TmuxSession::resize(int columns, int rows) {
    tmux({"resize-window", "-t", kSessionName, "-x", std::to_string(columns), "-y",
          std::to_string(rows)});
}

std::vector<std::string> TmuxSession::rows() {
    std::vector<std::string> lines = SplitLines(tmux({"capture-pane", "-p", "-t", kSessionName}));
    // Rows compare without regard to trailing spaces; use styledScreen where blanks matter.
    for (std::string& line : lines) line = RightTrimmed(line);
    return lines;
}

std::string TmuxSession::text() {
    std::string joined;
    // Each row ends in a newline, so a search text may span rows with '\n', but it must not count
    // on spaces at the end of a row.
    for (const std::string& row : rows()) joined += row + "\n";
    return joined;
}

StyledScreen TmuxSession::styledScreen() {
    // The size comes from tmux and not from options_, so the grid still fits after resize.
    PaneStatus pane = status();
    // -N keeps trailing blanks, which matter here: a blank cell may still carry a background.
    return ParseStyledCapture(tmux({"capture-pane", "-p", "-e", "-N", "-t", kSessionName}),
                              pane.rows, pane.columns);
}

PaneStatus TmuxSession::status() {
    // The letters s and g keep the two fields from being empty while the process runs or when only
    // one applies. An empty field would vanish between the spaces, and the >> chain below would
    // read the next field in its place.
    std::string out = tmux({"display-message", "-p", "-t", kSessionName,
                            "#{cursor_x} #{cursor_y} #{cursor_flag} #{alternate_on} #{pane_dead} "
                            "#{pane_pid} #{pane_width} #{pane_height} s#{pane_dead_status} "
                            "g#{pane_dead_signal} #{pane_tty}"});
    std::istringstream in(out);
    PaneStatus pane;
    int cursorX = 0, cursorY = 0, cursorFlag = 1, alternate = 0, dead = 0;
    std::string exitText, signalText;
    in >> cursorX >> cursorY >> cursorFlag >> alternate >> dead >> pane.pid >> pane.columns >>
        pane.rows >> exitText >> signalText >> pane.tty;
    pane.cursorColumn = cursorX + 1;
    pane.cursorRow = cursorY + 1;
    pane.cursorVisible = cursorFlag != 0;
    pane.alternateScreen = alternate != 0;
    pane.dead = dead != 0;
    // A lone "s" means that tmux gave no status; "s3" is read from its second character as 3. The
    // signal works the same way, so the two optionals show how the process ended.
    if (pane.dead && exitText.size() > 1) pane.exitStatus = std::atoi(exitText.c_str() + 1);
    if (pane.dead && signalText.size() > 1) pane.exitSignal = std::atoi(signalText.c_str() + 1);
    return pane;
}

bool TmuxSession::waitFor(const std::function<bool()>& predicate, std::chrono::milliseconds timeout,
                          std::string_view what) {
    // A steady clock, so a change of the system time neither shortens nor stretches the wait.
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        // The predicate comes before the deadline test, so it runs at least once even with a
        // timeout of zero, and once more after the last sleep. What it throws, such as a failed
        // tmux call, passes to the caller.
        if (predicate()) return true;
        if (std::chrono::steady_clock::now() >= deadline) break;
        SleepFor(kPollInterval);
    }
    // Printed here so that a failed wait shows the screen as it was at that moment; the caller
    // gets only false.
    std::cerr << "Timed out after " << timeout.count() << " ms waiting for: " << what << "\n"
              << describe();
    return false;
}

bool TmuxSession::waitForText(std::string_view text, std::chrono::milliseconds timeout) {
    // this-> is needed because the parameter text hides the method of that name.
    return waitFor([&] { return this->text().find(text) != std::string::npos; }, timeout,
                   "the text \"" + std::string(text) + "\" on the screen");
}

bool TmuxSession::waitForExit(std::chrono::milliseconds timeout) {
    // remain-on-exit keeps the pane after its process has ended, so status() can still be asked
    // and report it dead.
    return waitFor([&] { return status().dead; }, timeout, "the pane's process to end");
}

bool TmuxSession::waitForSteadyScreen(std::chrono::milliseconds timeout) {
    struct Capture {
        StyledScreen cells;
        int cursorRow = 0;
        int cursorColumn = 0;
        bool cursorVisible = true;
        bool operator==(const Capture&) const = default;
    };
    // Empty at first, and an empty optional equals no capture, so the first look never counts as
    // steady: success takes at least two looks with a poll interval between them.
    std::optional<Capture> last;
    return waitFor(
        [&] {
            const PaneStatus pane = status();
            Capture now{styledScreen(), pane.cursorRow, pane.cursorColumn, pane.cursorVisible};
            const bool steady = last == now;
            // Kept whether or not it matched, so each look is compared with the one just before it
            // and not with the first.
            last = std::move(now);
            return steady;
        },
        timeout, "two captures of the screen in a row to be the same");
}

std::string TmuxSession::describe() {
    std::ostringstream out;
    // waitFor calls this to explain a failure, so a tmux call that throws becomes a line of text
    // and whatever was already written is kept.
    try {
        PaneStatus pane = status();
        out << "pane " << pane.columns << "x" << pane.rows << ", cursor at row " << pane.cursorRow
            << " column " << pane.cursorColumn << (pane.cursorVisible ? " (shown)" : " (hidden)")
            << (pane.alternateScreen ? ", alternate screen" : "");
        if (pane.dead) {
            out << ", process ended";
            if (pane.exitStatus) out << " with status " << *pane.exitStatus;
            if (pane.exitSignal) out << " by signal " << *pane.exitSignal;
        }
        out << "\n";
        std::vector<std::string> lines = rows();
        out << "+" << std::string(static_cast<std::size_t>(pane.columns), '-') << "+\n";
        // Draws the full height of the pane: a row that the capture lacks becomes a blank line,
        // and the number after the frame counts from 1 like the other coordinates.
        for (int r = 0; r < pane.rows; ++r) {
            std::string line =
                r < static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(r)] : "";
            // Pads by characters (UTF-8 continuation bytes take no column), so the frame lines up.
            int width = 0;
            for (char c : line)
                if ((static_cast<unsigned char>(c) & 0xc0) != 0x80) ++width;
            if (width < pane.columns)
                line.append(static_cast<std::size_t>(pane.columns - width), ' ');
            out << "|" << line << "|" << (r + 1) << "\n";
        }
        out << "+" << std::string(static_cast<std::size_t>(pane.columns), '-') << "+\n";
    } catch (const std::exception& e) {
        out << "(no screen: " << e.what() << ")\n";
    }
    return out.str();
}

}  // namespace sneer::testing

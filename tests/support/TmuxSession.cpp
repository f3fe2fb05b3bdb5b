// Drives a private tmux server through its command line. Coordinates: pane rows and columns
// counted from 1; tmux's own 0-based cursor position is converted on the way in.
#include "tests/support/TmuxSession.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace sneer::testing {

namespace {

constexpr const char* kSessionName = "sneer";
constexpr auto kPollInterval = std::chrono::milliseconds(20);

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// The environment for tmux itself: the test's own, without TMUX (a test run from inside tmux must
// still start its own server) and with a UTF-8 locale so the server treats pane text as UTF-8.
std::vector<std::string> ClientEnvironment() {
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string_view e(*entry);
        if (e.starts_with("TMUX=") || e.starts_with("TMUX_PANE=") || e.starts_with("LC_ALL=") ||
            e.starts_with("LANG="))
            continue;
        env.emplace_back(e);
    }
    env.emplace_back("LANG=C.UTF-8");
    return env;
}

// Runs a program with arguments (no shell), collecting its standard output and error.
RunResult Run(const std::vector<std::string>& argv) {
    std::vector<std::string> env = ClientEnvironment();
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    int outPipe[2];
    int errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        throw std::runtime_error("pipe failed");
    }
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        int devNull = open("/dev/null", O_RDONLY);
        if (devNull >= 0) dup2(devNull, 0);
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        execvpe(args[0], args.data(), envp.data());
        _exit(127);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    RunResult result;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    int open = 2;
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[4096];
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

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

// Display width of a code point in a UTF-8 locale: 2 for wide characters, 0 for combining ones.
int CodePointWidth(char32_t cp) {
    static locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (utf8 == static_cast<locale_t>(nullptr)) return 1;
    locale_t previous = uselocale(utf8);
    int width = wcwidth(static_cast<wchar_t>(cp));
    uselocale(previous);
    return width < 0 ? 1 : width;
}

// Applies one SGR sequence's parameters to the running attributes.
void ApplySgr(std::string_view params, TermCell& attr) {
    std::vector<int> p;
    std::size_t start = 0;
    while (true) {
        std::size_t end = params.find_first_of(";:", start);
        std::string_view item =
            params.substr(start, end == std::string_view::npos ? end : end - start);
        p.push_back(item.empty() ? 0 : std::atoi(std::string(item).c_str()));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    // 38;5;n and 38;2;r;g;b (and the same after 48); anything else ends the sequence.
    auto extended = [&](std::size_t& i) -> TermColour {
        if (i + 2 < p.size() && p[i + 1] == 5) {
            int index = p[i + 2];
            i += 2;
            return TermColour::Palette(index);
        }
        if (i + 4 < p.size() && p[i + 1] == 2) {
            int rgb = (p[i + 2] << 16) | (p[i + 3] << 8) | p[i + 4];
            i += 4;
            return TermColour::Rgb(rgb);
        }
        i = p.size();
        return TermColour::Default();
    };
    for (std::size_t i = 0; i < p.size(); ++i) {
        int code = p[i];
        if (code == 0) {
            attr = TermCell{};
        } else if (code == 1) {
            attr.bold = true;
        } else if (code == 2) {
            attr.dim = true;
        } else if (code == 4) {
            attr.underline = true;
        } else if (code == 5 || code == 6) {
            attr.blink = true;
        } else if (code == 7) {
            attr.reverse = true;
        } else if (code == 22) {
            attr.bold = attr.dim = false;
        } else if (code == 24) {
            attr.underline = false;
        } else if (code == 25) {
            attr.blink = false;
        } else if (code == 27) {
            attr.reverse = false;
        } else if (code >= 30 && code <= 37) {
            attr.fg = TermColour::Palette(code - 30);
        } else if (code == 38) {
            attr.fg = extended(i);
        } else if (code == 39) {
            attr.fg = TermColour::Default();
        } else if (code >= 40 && code <= 47) {
            attr.bg = TermColour::Palette(code - 40);
        } else if (code == 48) {
            attr.bg = extended(i);
        } else if (code == 49) {
            attr.bg = TermColour::Default();
        } else if (code >= 90 && code <= 97) {
            attr.fg = TermColour::Palette(code - 90 + 8);
        } else if (code >= 100 && code <= 107) {
            attr.bg = TermColour::Palette(code - 100 + 8);
        }
    }
}

void SleepFor(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

std::string UniqueSocketName() {
    static std::atomic<int> counter{0};
    return "sneer-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
}

}  // namespace

std::string Describe(const TermColour& colour) {
    switch (colour.kind) {
    case TermColour::Kind::Default: return "default";
    case TermColour::Kind::Palette: return "palette " + std::to_string(colour.value);
    case TermColour::Kind::Rgb: {
        char text[16];
        std::snprintf(text, sizeof text, "#%06x", colour.value);
        return text;
    }
    }
    return "?";
}

StyledScreen ParseStyledCapture(std::string_view capture, int rows, int columns) {
    StyledScreen screen;
    screen.rows = rows;
    screen.columns = columns;
    screen.cells.assign(static_cast<std::size_t>(rows),
                        std::vector<TermCell>(static_cast<std::size_t>(columns)));
    TermCell attr;  // the attributes in force; its text is unused
    int row = 0;
    int column = 0;
    auto put = [&](std::string text, int width) {
        if (width == 0) {
            if (column > 0 && row < rows && column - 1 < columns)
                screen.cells[row][column - 1].text += text;
            return;
        }
        if (row < rows && column < columns) {
            TermCell cell = attr;
            cell.text = std::move(text);
            cell.wide = width == 2;
            screen.cells[row][column] = cell;
            if (width == 2 && column + 1 < columns) {
                TermCell filler = attr;
                filler.text.clear();
                screen.cells[row][column + 1] = filler;
            }
        }
        column += width;
    };
    std::size_t i = 0;
    while (i < capture.size()) {
        unsigned char byte = static_cast<unsigned char>(capture[i]);
        if (byte == '\n') {
            ++row;
            column = 0;
            ++i;
        } else if (byte == 0x1b) {
            if (i + 1 < capture.size() && capture[i + 1] == '[') {
                std::size_t end = i + 2;
                while (end < capture.size() && !(capture[end] >= 0x40 && capture[end] <= 0x7e))
                    ++end;
                if (end < capture.size() && capture[end] == 'm')
                    ApplySgr(capture.substr(i + 2, end - i - 2), attr);
                i = end + 1;
            } else {
                i += 2;  // a two-byte escape; capture-pane -e sends none that draw
            }
        } else if (byte < 0x80) {
            put(std::string(1, static_cast<char>(byte)), byte < 0x20 ? 0 : 1);
            ++i;
        } else {
            int length = byte >= 0xf0 ? 4 : byte >= 0xe0 ? 3 : byte >= 0xc0 ? 2 : 1;
            char32_t cp = length == 4   ? byte & 0x07
                          : length == 3 ? byte & 0x0f
                          : length == 2 ? byte & 0x1f
                                        : 0xfffd;
            for (int k = 1; k < length && i + k < capture.size(); ++k)
                cp = (cp << 6) | (static_cast<unsigned char>(capture[i + k]) & 0x3f);
            std::string text(capture.substr(i, static_cast<std::size_t>(length)));
            put(text, CodePointWidth(cp));
            i += static_cast<std::size_t>(length);
        }
    }
    return screen;
}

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
    if (!options_.workingDirectory.empty()) {
        args.push_back("-c");
        args.push_back(options_.workingDirectory);
    }
    for (const auto& [name, value] : options_.env) {
        args.push_back("-e");
        args.push_back(name + "=" + value);
    }
    args.push_back(command);
    tmux(std::move(args));
    alive_ = true;
    std::string path = tmux({"display-message", "-p", "#{socket_path}"});
    while (!path.empty() && path.back() == '\n') path.pop_back();
    socketPath_ = path;
}

TmuxSession::~TmuxSession() {
    if (!alive_) return;
    try {
        Run({"tmux", "-L", socket_, "kill-server"});
    } catch (...) {}
    // The server leaves its socket file behind; one per test would pile up.
    if (!socketPath_.empty()) unlink(socketPath_.c_str());
}

std::string TmuxSession::tmux(std::vector<std::string> arguments) {
    std::vector<std::string> argv = {"tmux", "-u", "-L", socket_, "-f", "/dev/null"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    RunResult result = Run(argv);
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
    tmux({"send-keys", "-t", kSessionName, "-l", "--", std::string(literal)});
}

void TmuxSession::sendKey(const std::string& keyName) {
    tmux({"send-keys", "-t", kSessionName, keyName});
}

void TmuxSession::sendBytes(std::string_view bytes) {
    if (bytes.empty()) return;
    std::vector<std::string> args = {"send-keys", "-t", kSessionName, "-H"};
    for (char c : bytes) {
        char hex[3];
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
    for (std::string& line : lines) line = RightTrimmed(line);
    return lines;
}

std::string TmuxSession::text() {
    std::string joined;
    for (const std::string& row : rows()) joined += row + "\n";
    return joined;
}

StyledScreen TmuxSession::styledScreen() {
    PaneStatus pane = status();
    // -N keeps trailing blanks, which matter here: a blank cell may still carry a background.
    return ParseStyledCapture(tmux({"capture-pane", "-p", "-e", "-N", "-t", kSessionName}),
                              pane.rows, pane.columns);
}

PaneStatus TmuxSession::status() {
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
    if (pane.dead && exitText.size() > 1) pane.exitStatus = std::atoi(exitText.c_str() + 1);
    if (pane.dead && signalText.size() > 1) pane.exitSignal = std::atoi(signalText.c_str() + 1);
    return pane;
}

bool TmuxSession::waitFor(const std::function<bool()>& predicate, std::chrono::milliseconds timeout,
                          std::string_view what) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        if (predicate()) return true;
        if (std::chrono::steady_clock::now() >= deadline) break;
        SleepFor(kPollInterval);
    }
    std::cerr << "Timed out after " << timeout.count() << " ms waiting for: " << what << "\n"
              << describe();
    return false;
}

bool TmuxSession::waitForText(std::string_view text, std::chrono::milliseconds timeout) {
    return waitFor([&] { return this->text().find(text) != std::string::npos; }, timeout,
                   "the text \"" + std::string(text) + "\" on the screen");
}

bool TmuxSession::waitForExit(std::chrono::milliseconds timeout) {
    return waitFor([&] { return status().dead; }, timeout, "the pane's process to end");
}

std::string TmuxSession::describe() {
    std::ostringstream out;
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

TempDirectory::TempDirectory() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/sneer-test-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDirectory::~TempDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDirectory::file(std::string_view name) const {
    return path_ + "/" + std::string(name);
}

std::optional<std::string> TempDirectory::read(std::string_view name) const {
    std::ifstream in(file(name), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

std::string ShellQuote(std::string_view text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

}  // namespace sneer::testing

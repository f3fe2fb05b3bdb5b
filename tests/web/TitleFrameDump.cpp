// The terminal build's first frame as a terminal shows it: the real binary on a pseudo-terminal
// (TERM=xterm-256color), its output fed into libvterm until the title screen stands, then every
// cell printed as JSON, [text, foreground, background] a cell with PC colour numbers (-1: the
// terminal's own), a row an array. The page tests compare the page's first frame with it.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "tests/support/PseudoTerminal.h"
#include "tests/support/Subprocess.h"
#include "tests/support/VtermScreen.h"

namespace {

using namespace std::chrono_literals;
using sneer::testing::VtermScreen;

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

bool TitleStands(const VtermScreen& screen) {
    return screen.row(17).find("Score:") != std::string::npos &&
           screen.block(23, 23).find_first_not_of(' ') != std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s MEAN_SNEER_BINARY\n", argv[0]);
        return 2;
    }
    sneer::testing::PseudoTerminal pty(25, 80);
    VtermScreen screen(25, 80);
    const int slave = pty.openSlave();
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    sneer::testing::ChildOptions options;
    options.env = {{{"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}}, {}};
    options.in = slave;
    options.out = slave;
    options.err = devNull;
    options.controllingTty = pty.slaveName();
    const pid_t pid = sneer::testing::StartChild({argv[1]}, options);
    close(slave);
    close(devNull);

    // The title stands, and then nothing more comes for a while: the whole first frame is in.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    auto quietSince = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < deadline && !pty.hungUp()) {
        std::string bytes;
        if (pty.readSome(bytes, 50ms)) {
            screen.feed(bytes);
            quietSince = std::chrono::steady_clock::now();
        } else if (TitleStands(screen) && std::chrono::steady_clock::now() - quietSince > 300ms) {
            break;
        }
    }
    const bool stands = TitleStands(screen);
    pty.write("q");
    sneer::testing::WaitForChild(pid, std::chrono::steady_clock::now() + 10s, [&] {
        std::string bytes;
        pty.readSome(bytes, 10ms);
    });
    if (!stands) {
        std::fprintf(stderr, "the title screen never stood:\n%s\n", screen.picture().c_str());
        return 1;
    }

    std::string json = "[";
    for (int row = 1; row <= 25; ++row) {
        json += row > 1 ? ",\n[" : "\n[";
        for (int column = 1; column <= 80; ++column) {
            if (column > 1) json += ',';
            json += "[" + JsonString(screen.text(row, column)) + "," +
                    std::to_string(screen.pcForeground(row, column)) + "," +
                    std::to_string(screen.pcBackground(row, column)) + "]";
        }
        json += "]";
    }
    json += "\n]\n";
    std::fputs(json.c_str(), stdout);
    return 0;
}

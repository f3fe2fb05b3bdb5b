// The console probe run from a shell in a tmux pane, so tests can see what it left behind: the
// terminal settings before and after it and its exit status. Coordinates: pane rows and columns
// counted from 1.
#pragma once

#include <chrono>
#include <string>

#include "tests/e2e/ShellRig.h"
#include "tests/support/TmuxSession.h"

namespace sneer::testing {

inline constexpr const char* kProbeBinary = CONSOLE_PROBE_BINARY;
inline constexpr auto kProbeTimeout = std::chrono::seconds(10);
// The last line the probe draws before it waits for keys.
inline constexpr const char* kProbeReady = "Type keys; q ends.";

class ProbeInShell : public ProgramInShell {
public:
    // epilogue: shell commands run after the probe, e.g. output that shows the colours it left.
    explicit ProbeInShell(TmuxOptions options = {}, const std::string& epilogue = "")
        : ProgramInShell({kProbeBinary, "console-probe", kProbeTimeout}, std::move(options), "",
                         epilogue) {}

    // Waits until the probe has drawn its lines and waits for keys.
    bool waitReady() { return pane().waitForText(kProbeReady, kProbeTimeout); }

    // Waits until the probe shows text on row 25.
    bool waitRow25(const std::string& text) { return waitForRow(25, text); }

    // Waits until the probe is ready, then presses "x": row 25 shows its codes and the
    // console's cursor stands right after them.
    bool showFirstKey() {
        if (!waitReady()) return false;
        pane().sendKeys("x");
        return waitRow25("Key: 120");
    }
};

}  // namespace sneer::testing

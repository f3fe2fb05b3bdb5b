// A program SIGKILLed at the moment its first byte reaches the terminal, or a set time after it,
// as a job of an interactive shell with job control on a pseudo-terminal held here; after each
// kill, once the program's guardian has ended, whether the terminal has its settings back and
// shows the cursor. Shared by the kill test, which asserts that every kill does, and the
// benchmark, which sweeps more kills.
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace sneer::testing {

struct KillSweep {
    int kills = 0;
    int restored = 0;          // settings as before and the cursor shown
    int afterFirstByteUs = 0;  // the median time from the first byte's arrival to the kill
    std::string failure;       // what the first kill that failed left, or why none could be made
};

// Runs binary kills times, each killed delay after the shell's terminal first shows a byte of it.
// The calling process is a child subreaper meanwhile, so that each guardian, orphaned by the
// kill, comes back to it to be waited for.
KillSweep KillAfterFirstByte(const std::string& binary, std::chrono::microseconds delay, int kills,
                             const std::vector<std::pair<std::string, std::string>>& env = {});

}  // namespace sneer::testing

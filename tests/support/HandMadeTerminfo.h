// Terminfo entries of a test's own, compiled with tic into a scratch directory that TERMINFO
// names, for terminals whose entries hold what no installed one does.
#pragma once

#include <string>

#include "tests/support/TempDirectory.h"

namespace sneer::testing {

// An entry made to take the game's keys away and to leave its keypad mode on: "q" as Up, Enter
// as F1, Esc alone as F2, Ctrl+C as F3, a line feed as Down and Backspace as Delete, and a
// keypad-transmit mode with no string to turn it off. The rest is tmux's entry.
inline constexpr const char* kKeysTakenTerm = "sneer-keys-taken";
inline constexpr const char* kKeysTakenSource =
    "sneer-keys-taken|an entry whose key strings are the game's own keys,\n"
    "\tkcuu1=q, kf1=\\r, kf2=\\E, kf3=^C, kcud1=\\n, kdch1=\\177, kcuf1=\\E[C,\n"
    "\tsmkx=\\E[?1h\\E=, rmkx@, use=tmux-256color,\n";

class HandMadeTerminfo {
public:
    // Compiles source, tic's text form, into the directory.
    explicit HandMadeTerminfo(const std::string& source);
    // tic is installed and took the source; why not otherwise.
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // What TERMINFO is set to for the entry to be found.
    const std::string& directory() const { return dir_.path(); }

private:
    TempDirectory dir_;
    std::string error_;
};

}  // namespace sneer::testing

// The few terminfo strings the real terminal sends or listens for itself: cursor hiding and
// showing, the attribute reset, and the key strings of keys without a character. No coordinates.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace sneer {

struct TerminfoStrings {
    std::string hideCursor = "\x1b[?25l";
    std::string showCursor = "\x1b[?25h";
    std::string resetAttributes = "\x1b[m";
    // (bytes the key sends, PC key text: code 0 and the scan code)
    std::vector<std::pair<std::string, std::string>> keys;
};

// Reads them for the terminal named by TERM on fd; keeps the ANSI defaults above for what
// terminfo does not name. Prints nothing, and leaves terminfo's current entry as it found it.
TerminfoStrings ReadTerminfoStrings(int fd);

}  // namespace sneer

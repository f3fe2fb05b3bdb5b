// The one read of the terminal's terminfo entry: the few capabilities the game uses, copied out
// while the entry is loaded, with the parameterised ones already filled in.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "console/PcKeys.h"

namespace sneer {

struct TerminfoEntry {
    bool found = false;  // false: no TERM, or terminfo does not know it; everything else empty
    int colours = -1;    // "colors"; -1 when absent
    bool autoMargins = false;             // "am"
    bool ignoresNewlineAtMargin = false;  // "xenl"
    // The string capabilities, empty when the entry lacks them.
    std::string cursorAddress;    // "cup", unfilled: only whether it is there matters
    std::string hideCursor;       // "civis"
    std::string normalCursor;     // "cnorm"
    std::string visibleCursor;    // "cvvis"
    std::string resetAttributes;  // "sgr0"
    std::string keypadOn;         // "smkx"
    std::string keypadOff;        // "rmkx"
    std::string steadyUnderline;  // "Ss" with 4
    std::string steadyBlock;      // "Ss" with 2
    std::string shapeReset;       // "Se"
    // "Cs" filled with each PC colour's RGB text, and "Cr".
    std::array<std::string, 16> cursorColour;
    std::string cursorColourReset;
    // Key strings as the keypad-transmit mode sends them: (capability name, bytes).
    std::vector<std::pair<std::string, std::string>> keys;
};

// The key capabilities read into TerminfoEntry::keys, with the PC key each stands for.
struct TerminfoKey {
    const char* capability;
    const PcKey& key;
};
inline constexpr TerminfoKey kTerminfoKeys[] = {
    {"kcuu1", pc::kUp},     {"kcud1", pc::kDown},   {"kcub1", pc::kLeft}, {"kcuf1", pc::kRight},
    {"khome", pc::kHome},   {"kend", pc::kEnd},     {"kpp", pc::kPageUp}, {"knp", pc::kPageDown},
    {"kich1", pc::kInsert}, {"kdch1", pc::kDelete}, {"kf1", pc::kF1},     {"kf2", pc::kF2},
    {"kf3", pc::kF3},       {"kf4", pc::kF4},       {"kf5", pc::kF5},     {"kf6", pc::kF6},
    {"kf7", pc::kF7},       {"kf8", pc::kF8},       {"kf9", pc::kF9},     {"kf10", pc::kF10},
    {"kf11", pc::kF11},     {"kf12", pc::kF12},
};

// The X colour text of PC colour 0..15 ("rgb:aa/00/aa"), as the cursor colour is set with it.
std::string RgbText(int pcColour);

// Loads the entry named term (nullptr or empty: none) for fd with one setupterm, copies the
// capabilities out and drops the entry again, so whatever terminfo state others set up stays as
// it was. Prints nothing.
TerminfoEntry ReadTerminfoEntry(const char* term, int fd);

}  // namespace sneer

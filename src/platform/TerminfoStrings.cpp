// Reads terminfo string capabilities. No coordinates.
#include "platform/TerminfoStrings.h"

#include <cstdlib>
#include <string_view>

#include "console/PcKeys.h"

// term.h defines macros with common names (columns, lines), so it comes last and only here.
#include <term.h>

namespace sneer {

namespace {

struct KeyCapability {
    const char* name;
    unsigned char scanCode;
};

// The keys without a character that terminfo names, with the PC scan codes their key texts carry.
constexpr KeyCapability kKeys[] = {
    {"kcuu1", pc::kUp.plain},     {"kcud1", pc::kDown.plain},   {"kcub1", pc::kLeft.plain},
    {"kcuf1", pc::kRight.plain},  {"khome", pc::kHome.plain},   {"kend", pc::kEnd.plain},
    {"kpp", pc::kPageUp.plain},   {"knp", pc::kPageDown.plain}, {"kich1", pc::kInsert.plain},
    {"kdch1", pc::kDelete.plain}, {"kf1", pc::kF1.plain},       {"kf2", pc::kF2.plain},
    {"kf3", pc::kF3.plain},       {"kf4", pc::kF4.plain},       {"kf5", pc::kF5.plain},
    {"kf6", pc::kF6.plain},       {"kf7", pc::kF7.plain},       {"kf8", pc::kF8.plain},
    {"kf9", pc::kF9.plain},       {"kf10", pc::kF10.plain},     {"kf11", pc::kF11.plain},
    {"kf12", pc::kF12.plain},
};

// The capability's text, or empty when the entry lacks it (tigetstr answers (char*)-1 for a
// name that is not a string capability and nullptr for one that is absent).
std::string StringCapability(const char* name) {
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
    return value;
}

void Override(std::string& target, const char* name) {
    std::string value = StringCapability(name);
    if (!value.empty()) target = std::move(value);
}

}  // namespace

TerminfoStrings ReadTerminfoStrings(int fd) {
    TerminfoStrings strings;
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0') return strings;

    TERMINAL* previous = cur_term;
    int status = 0;
    const bool found = setupterm(term, fd, &status) == 0 && status == 1;
    TERMINAL* mine = cur_term;
    if (found) {
        Override(strings.hideCursor, "civis");
        Override(strings.showCursor, "cnorm");
        Override(strings.resetAttributes, "sgr0");
        // The keypad is left in the mode it is in (no smkx): in application mode the numeric
        // pad would stop sending the digits the game is steered with. Entries that name the
        // application-mode strings do no harm; the decoder knows the usual ones anyway.
        for (const KeyCapability& key : kKeys) {
            std::string bytes = StringCapability(key.name);
            if (bytes.empty()) continue;
            std::string keyText{'\0', static_cast<char>(key.scanCode)};
            strings.keys.emplace_back(std::move(bytes), std::move(keyText));
        }
    }
    if (mine != previous) {
        set_curterm(previous);
        if (mine != nullptr) del_curterm(mine);
    }
    return strings;
}

}  // namespace sneer

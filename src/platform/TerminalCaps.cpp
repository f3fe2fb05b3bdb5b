// Reads the terminal's capabilities from terminfo and the locale. No coordinates.
#include "platform/TerminalCaps.h"

#include <array>
#include <cstdlib>
#include <string_view>

#include "platform/LocaleCharset.h"

// term.h defines macros with common names (columns, lines), so it comes last and only here.
#include <term.h>

namespace sneer {
namespace {

// Terminals that take DECSCUSR although their terminfo entry may not say so with "Ss". The Linux
// console is not among them: it would print the sequence's final 'q' as a character.
constexpr std::array<std::string_view, 8> kShapeTerminals = {
    "xterm", "tmux", "screen", "rxvt", "alacritty", "foot", "kitty", "wezterm"};

bool NameStartsWithShapeTerminal(std::string_view name) {
    for (std::string_view prefix : kShapeTerminals)
        if (name.substr(0, prefix.size()) == prefix) return true;
    return false;
}

// setupterm's success value (OK in curses.h, which this file does not need otherwise).
constexpr int kTerminfoOk = 0;

// True when terminfo has the string capability (tigetstr answers (char*)-1 for a name that is
// not a string capability and nullptr for one that is absent).
bool HasString(const char* name) {
    const char* value = tigetstr(name);
    return value != nullptr && value != reinterpret_cast<const char*>(-1);
}

}  // namespace

TerminalCaps QueryTerminalCaps(int fd) {
    TerminalCaps caps;
    const LocaleCharsets charsets = QueryLocaleCharsets();
    caps.charset = charsets.shown;
    caps.typedCharset = charsets.typed;
    const char* term = std::getenv("TERM");
    const std::string_view name = term != nullptr ? term : "";
    caps.cursorShapes = NameStartsWithShapeTerminal(name);
    if (name.empty()) return caps;

    // The errret form: setupterm then reports failure in status instead of printing and exiting.
    // The entry is read and dropped again, so whatever terminfo state others set up stays as it was.
    TERMINAL* previous = cur_term;
    int status = 0;
    const bool found = setupterm(term, fd, &status) == kTerminfoOk && status == 1;
    TERMINAL* mine = cur_term;
    if (found) {
        const int colours = tigetnum("colors");
        // An entry without colours (-1) still gets the 8 ANSI colours: every emulator in use
        // draws them, and a display without colour ignores them.
        if (colours > 0) caps.colours = colours;
        if (HasString("Ss")) caps.cursorShapes = true;
        caps.lastColumnWraps = tigetflag("am") == 1 && tigetflag("xenl") != 1;
    }
    if (mine != previous) {
        set_curterm(previous);
        if (mine != nullptr) del_curterm(mine);
    }
    return caps;
}

}  // namespace sneer

// Everything the game knows of its terminal, made once at start-up from one terminfo load, TERM,
// a few environment hints and the locale: what the renderer needs (TerminalCaps), the keypad
// mode strings and the key strings.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/LocaleCharset.h"
#include "platform/TerminfoEntry.h"
#include "terminal/TerminalCaps.h"

namespace sneer {

// Terminal families with cursor habits that terminfo does not always tell.
enum class TerminalFamily {
    Other,
    Xterm,
    Rxvt,
    Vte,
    Kitty,
    Alacritty,
    St,
    Mlterm,
    Foot,
    Wezterm,
    Konsole,
    Screen,
    Tmux,
    Linux
};

// Who the terminal says it is.
struct TerminalIdentity {
    std::string term;         // TERM, empty when unset
    bool vteVersion = false;  // VTE_VERSION is set: a VTE terminal, whatever TERM says
    bool insideTmux = false;  // TMUX is set: TERM=screen names tmux
    // KONSOLE_VERSION is set: Konsole, which calls itself xterm.
    bool konsoleVersion = false;
    // STY is set: inside GNU screen, whatever TERM its "term" setting gives. Screen answers a
    // device attributes request itself but passes DCS strings to the terminal around it, whose
    // answer would describe that other terminal.
    bool insideScreen = false;
    LocaleCharsets charsets;  // the locale's character set, shown and typed
};

struct TerminalProfile {
    // The entry can place the cursor. A known entry without "cup" (TERM=dumb) cannot show the
    // game; an unknown TERM gets the ANSI fallback, which can.
    bool cursorAddressing = true;
    TerminalFamily family = TerminalFamily::Other;
    TerminalCaps caps;
    std::string resetAttributes = "\x1b[m";
    // Asks the cursor's style (DECRQSS) and then for the device attributes, which every terminal
    // that answers at all answers after the style; empty where the style is not asked. Sent just
    // before the cursor's shape is first set, so the answer is the style the terminal had.
    std::string shapeQuery;
    // The keypad-transmit mode, on while the game runs, as curses programs have it. The key
    // strings below are the ones the keys send in that mode.
    std::string keypadOn;
    std::string keypadOff;
    // (bytes the key sends, PC key text: code 0 and the scan code)
    std::vector<std::pair<std::string, std::string>> keys;
};

TerminalFamily FamilyOf(const TerminalIdentity& identity);

// The profile for this identity and entry. Pure: tests hand it entries of their own.
TerminalProfile ProfileOf(const TerminalIdentity& identity, const TerminfoEntry& entry);

// The identity from the environment with the given character sets (by default those of the
// locale in force), the entry read once for fd, and the profile made of both. Never fails,
// prints nothing.
TerminalProfile LoadTerminalProfile(int fd, const LocaleCharsets& charsets = QueryLocaleCharsets());

}  // namespace sneer

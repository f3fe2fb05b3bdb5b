// Makes the terminal's profile from its terminfo entry and its family.
#include "platform/TerminalProfile.h"

#include <cstdlib>
#include <string_view>

#include "console/PcKeys.h"

namespace sneer {

namespace {

struct FamilyName {
    std::string_view prefix;
    TerminalFamily family;
};

// TERM prefixes, longest first where one begins another (xterm-kitty before xterm).
constexpr FamilyName kFamilyNames[] = {
    {"xterm-kitty", TerminalFamily::Kitty},
    {"xterm", TerminalFamily::Xterm},
    {"rxvt", TerminalFamily::Rxvt},
    {"vte", TerminalFamily::Vte},
    {"gnome", TerminalFamily::Vte},
    {"alacritty", TerminalFamily::Alacritty},
    {"st-", TerminalFamily::St},
    {"mlterm", TerminalFamily::Mlterm},
    {"foot", TerminalFamily::Foot},
    {"wezterm", TerminalFamily::Wezterm},
    {"konsole", TerminalFamily::Konsole},
    {"screen", TerminalFamily::Screen},
    {"tmux", TerminalFamily::Tmux},
    {"linux", TerminalFamily::Linux},
};

const PcKey* KeyOfCapability(std::string_view capability) {
    for (const TerminfoKey& name : kTerminfoKeys)
        if (capability == name.capability) return &name.key;
    return nullptr;
}

// Whether a key string from the entry may stand for its key. Terminals send their cursor,
// editing and function keys as Esc and more; any other string would take a key of its own away
// (a typed character, Enter, Backspace, Tab or Ctrl+C, which leave the game and the question),
// and Esc alone would take the Esc key. A hand-made entry can hold such strings.
bool KeyStringOfItsOwn(std::string_view bytes) { return bytes.size() >= 2 && bytes[0] == '\x1b'; }

// The entry's cnorm without the cursor's blink mode: xterm's and alacritty's entries turn the
// blink off there (DECRST 12), kitty's turns it on, and the game never changes the blink, so the
// cursor shown keeps the blink the user gave it. A blinking cursor in alacritty or xterm -bc
// came back steady after every end that had changed no shape.
std::string ShowWithoutBlinkMode(std::string show) {
    for (const std::string_view mode : {"\x1b[?12l", "\x1b[?12h"})
        for (std::size_t at = show.find(mode); at != std::string::npos; at = show.find(mode))
            show.erase(at, mode.size());
    return show.empty() ? CursorControl{}.show : show;
}

// What of the cursor is left as the terminal has it, as nothing set there could be given back.
enum class LeftAlone { Nothing, Shape, ShapeAndColour };

// What each family does beyond what its entry may say, one family a row.
struct FamilyHabits {
    TerminalFamily family;
    // Takes DECSCUSR (CSI Ps SP q) though its entry may lack "Ss".
    bool decscusr;
    // Its own shape reset. It wins over the entry's "Se", which terminfo gives every entry of
    // the xterm kind as xterm's steady block, whichever terminal takes the entry.
    std::string_view shapeReset;
    // Answers DECRQSS for DECSCUSR, so the style it had is asked and set back; shapeReset is
    // only the fallback where no answer comes.
    bool asksShape;
    // Takes OSC 12 (cursor colour), and OSC 112 gives it the user's colour back, though its entry
    // may lack "Cs".
    bool osc12;
    LeftAlone leaves;
};

// xterm reads DECSCUSR 0 as a blinking block, not as the user's setting (its control sequences'
// own list), so its style is asked, and its cursor changed only once it has named it; a
// terminal that calls itself xterm and answers DA1 alone (qterminal, cool-retro-term, zutty) is
// left alone. urxvt reads 0 as a blinking block too (its set_cursor_style takes 0 as 1), answers
// neither DECRQSS nor OSC 12's query and ignores OSC 112, so nothing it does to the cursor could
// be given back: its cursor is left alone. st's reset (its entry's "Se", a steady block) is the
// shape it is built with by default, not necessarily the user's, and it answers no DECRQSS, so
// its shape is left alone too. In VTE (its DECSCUSR 0 is "the terminal's default"), kitty (0:
// the configured shape and blink), alacritty (0: the configured style), Konsole (0: its profile's shape and blink; it answers DA1 but not DECRQSS,
// so it is known by KONSOLE_VERSION), foot and wezterm 0 is the user's own. The Linux console
// would print DECSCUSR's final 'q'; it has cursor sizes of its own (cvvis, cnorm). mlterm takes
// DECSCUSR, but draws its underline and bar in the window's own foreground, black by default,
// which no setting it takes changes: on the game's black cells they cannot be seen. Its block
// shows the cell under it in reverse, the typing colour, so mlterm keeps the block. GNU screen
// draws no cursor shape of its own: DECSCUSR reaches the terminal around it, whose family is
// unknown here (in xterm 0 is a blinking block), so under screen the cursor is left alone too.
// So under tmux 3.3: it passes a shape on, but turns 0 into the outer terminal's entry's "Se",
// which is xterm's steady block in every entry of the xterm kind (a byte trace between tmux and
// xterm, kitty and gnome-terminal: ESC [ 2 SP q; only alacritty's entry has ESC [ 0 SP q), and
// its cursor colour reset into the entry's "Cr", which urxvt ignores. The outer terminal's own
// variables in a pane's environment are those of the terminal that started the tmux server, not
// of the one attached now, so they cannot tell which it is: under tmux the shape is left alone.
// Its colour is set and given back as for the outer terminals the game knows.
// clang-format off
constexpr FamilyHabits kFamilyHabits[] = {
    {TerminalFamily::Xterm,     true,  "\x1b[2 q", true,  true,  LeftAlone::Nothing},
    {TerminalFamily::Rxvt,      false, "",         false, false, LeftAlone::ShapeAndColour},
    {TerminalFamily::St,        true,  "\x1b[2 q", false, false, LeftAlone::Shape},
    {TerminalFamily::Vte,       true,  "\x1b[0 q", false, true,  LeftAlone::Nothing},
    {TerminalFamily::Kitty,     true,  "\x1b[0 q", false, true,  LeftAlone::Nothing},
    {TerminalFamily::Alacritty, true,  "\x1b[0 q", false, true,  LeftAlone::Nothing},
    {TerminalFamily::Foot,      true,  "\x1b[0 q", false, true,  LeftAlone::Nothing},
    {TerminalFamily::Wezterm,   true,  "\x1b[0 q", false, true,  LeftAlone::Nothing},
    {TerminalFamily::Konsole,   true,  "\x1b[0 q", false, false, LeftAlone::Nothing},
    {TerminalFamily::Screen,    false, "",         false, false, LeftAlone::ShapeAndColour},
    {TerminalFamily::Tmux,      false, "",         false, true,  LeftAlone::Shape},
};
// clang-format on

// Other and Linux: no habits beyond their entries.
constexpr FamilyHabits kNoHabits{TerminalFamily::Other, false, "", false, false,
                                 LeftAlone::Nothing};

// DECSCUSR 0, which the families that take it as the user's own setting have as their reset.
constexpr std::string_view kUsersOwnShape = "\x1b[0 q";

// DECRQSS for DECSCUSR, then the primary device attributes request.
constexpr std::string_view kShapeQuery = "\x1bP$q q\x1b\\\x1b[c";

const FamilyHabits& HabitsOf(TerminalFamily family) {
    for (const FamilyHabits& habits : kFamilyHabits)
        if (habits.family == family) return habits;
    return kNoHabits;
}

void SetCursorShapes(CursorControl& cursor, TerminalFamily family, const TerminfoEntry& entry) {
    if (family == TerminalFamily::Linux && !entry.visibleCursor.empty() &&
        !entry.normalCursor.empty()) {
        // The console's own sizes: cnorm the underline it starts with, cvvis a larger block.
        cursor.underline = entry.normalCursor;
        cursor.block = entry.visibleCursor;
        cursor.shapeReset = entry.normalCursor;
        cursor.showResetsShape = true;
        return;
    }
    const FamilyHabits& habits = HabitsOf(family);
    if (habits.leaves != LeftAlone::Nothing) return;
    if (!entry.steadyBlock.empty() && (!entry.shapeReset.empty() || habits.decscusr)) {
        cursor.underline = entry.steadyUnderline;
        cursor.block = entry.steadyBlock;
        cursor.shapeReset =
            !habits.shapeReset.empty() ? std::string(habits.shapeReset) : entry.shapeReset;
        cursor.resetIsTheUsers = habits.shapeReset == kUsersOwnShape;
        return;
    }
    if (habits.decscusr) {
        cursor.underline = "\x1b[4 q";
        cursor.block = "\x1b[2 q";
        cursor.shapeReset = habits.shapeReset;
        cursor.resetIsTheUsers = habits.shapeReset == kUsersOwnShape;
    }
}

void SetCursorColours(CursorControl& cursor, TerminalFamily family, const TerminfoEntry& entry) {
    if (HabitsOf(family).leaves == LeftAlone::ShapeAndColour) return;
    if (!entry.cursorColour[0].empty() && !entry.cursorColourReset.empty()) {
        cursor.colour = entry.cursorColour;
        cursor.colourReset = entry.cursorColourReset;
        return;
    }
    if (!HabitsOf(family).osc12) return;
    for (int colour = 0; colour < 16; ++colour)
        cursor.colour[static_cast<std::size_t>(colour)] = "\x1b]12;" + RgbText(colour) + "\a";
    cursor.colourReset = "\x1b]112\a";
}

}  // namespace

TerminalFamily FamilyOf(const TerminalIdentity& identity) {
    const std::string_view term = identity.term;
    TerminalFamily family = TerminalFamily::Other;
    for (const FamilyName& name : kFamilyNames) {
        if (term.substr(0, name.prefix.size()) == name.prefix) {
            family = name.family;
            break;
        }
    }
    if (term == "st") family = TerminalFamily::St;
    // VTE terminals call themselves xterm.
    if (identity.vteVersion && family == TerminalFamily::Xterm) family = TerminalFamily::Vte;
    if (identity.konsoleVersion && family == TerminalFamily::Xterm)
        family = TerminalFamily::Konsole;
    if (identity.insideTmux && family == TerminalFamily::Screen) family = TerminalFamily::Tmux;
    return family;
}

TerminalProfile ProfileOf(const TerminalIdentity& identity, const TerminfoEntry& entry) {
    TerminalProfile profile;
    profile.family = FamilyOf(identity);
    profile.caps.charset = identity.charsets.shown;
    profile.caps.typedCharset = identity.charsets.typed;
    CursorControl& cursor = profile.caps.cursor;
    if (entry.found) {
        profile.cursorAddressing = !entry.cursorAddress.empty();
        // An entry without colours (-1) still gets the 8 ANSI colours: every emulator in use
        // draws them, and a display without colour ignores them.
        if (entry.colours > 0) profile.caps.colours = entry.colours;
        profile.caps.lastColumnWraps = entry.autoMargins && !entry.ignoresNewlineAtMargin;
        if (!entry.hideCursor.empty()) cursor.hide = entry.hideCursor;
        cursor.hideable = !entry.hideCursor.empty();
        if (!entry.normalCursor.empty()) cursor.show = ShowWithoutBlinkMode(entry.normalCursor);
        if (!entry.resetAttributes.empty()) profile.resetAttributes = entry.resetAttributes;
        // Both or neither: a mode turned on must be turned off again.
        if (!entry.keypadOn.empty() && !entry.keypadOff.empty()) {
            profile.keypadOn = entry.keypadOn;
            profile.keypadOff = entry.keypadOff;
        }
        for (const auto& [capability, bytes] : entry.keys) {
            const PcKey* key = KeyOfCapability(capability);
            if (key != nullptr && KeyStringOfItsOwn(bytes))
                profile.keys.emplace_back(bytes, ScanKeyText(*key, 0));
        }
    }
    SetCursorShapes(cursor, profile.family, entry);
    SetCursorColours(cursor, profile.family, entry);
    if (cursor.shapes() && HabitsOf(profile.family).asksShape && !identity.insideScreen)
        profile.shapeQuery = kShapeQuery;
    return profile;
}

TerminalProfile LoadTerminalProfile(int fd, const LocaleCharsets& charsets) {
    TerminalIdentity identity;
    const char* term = std::getenv("TERM");
    if (term != nullptr) identity.term = term;
    identity.vteVersion = std::getenv("VTE_VERSION") != nullptr;
    identity.konsoleVersion = std::getenv("KONSOLE_VERSION") != nullptr;
    identity.insideTmux = std::getenv("TMUX") != nullptr;
    identity.insideScreen = std::getenv("STY") != nullptr;
    identity.charsets = charsets;
    return ProfileOf(identity, ReadTerminfoEntry(term, fd));
}

}  // namespace sneer

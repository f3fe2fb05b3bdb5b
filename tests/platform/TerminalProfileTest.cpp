// What the terminal's profile makes of TERM, its terminfo entry, the environment's hints and the
// locale: real entries read once, a missing or unknown TERM (plain ANSI, and nothing printed),
// an entry that cannot place the cursor, the locale's character set, and the cursor's shapes and
// colour by family.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>

#include <unistd.h>

#include "platform/TerminalProfile.h"
#include "tests/support/CtypeLocale.h"
#include "tests/support/HandMadeTerminfo.h"
#include "tests/support/Latin1Locale.h"
#include "tests/support/ScopedVariable.h"

namespace sneer::testing {
namespace {

// TERM for one test (unset for nullptr).
class TermVariable : public ScopedVariable {
public:
    explicit TermVariable(const char* value) : ScopedVariable("TERM", value) {}
};

// One row: a TERM value and what the loaded profile must then hold. A nullptr term means the
// variable is unset and "" means it is set but empty. The two have rows of their own, and both
// expect the plain ANSI result.
struct TermCase {
    const char* term;
    int colours;
    // True where writing the last column moves the cursor to the next line at once; false where
    // the wrap waits for the next character.
    bool lastColumnWraps;
    bool cursorAddressing;
    const char* keypadOn;
    const char* shapeReset;  // "" when shapes are left alone
};

// The rows for known names rest on the terminfo database of the machine that runs the test. An
// unknown name is not treated like "dumb": "dumb" has an entry that lacks cursor addressing, so
// addressing is off, while a name with no entry falls back to ANSI, where it is on.
constexpr TermCase kTermCases[] = {
    {"xterm-256color", 256, false, true, "\x1b[?1h\x1b=", "\x1b[2 q"},
    {"xterm", 8, false, true, "\x1b[?1h\x1b=", "\x1b[2 q"},
    {"rxvt-unicode-256color", 256, false, true, "\x1b=", ""},
    {"screen", 8, false, true, "\x1b[?1h\x1b=", ""},
    {"tmux-256color", 256, false, true, "\x1b[?1h\x1b=", ""},
    {"linux", 8, false, true, "", "\x1b[?25h\x1b[?0c"},
    {"vt100", 8, false, true, "\x1b[?1h\x1b=", ""},  // no colours in terminfo: the ANSI eight
    {"dumb", 8, true, false, "", ""},                // cannot place the cursor
    {"no-such-terminal-anywhere", 8, false, true, "", ""},  // unknown: the ANSI fallback
    // Unknown, but named like a terminal whose cursor habits are known (a new terminal over ssh).
    {"alacritty-no-such-variant", 8, false, true, "", "\x1b[0 q"},
    {"", 8, false, true, "", ""},
    {nullptr, 8, false, true, "", ""},
};

TEST(TerminalProfile, TermNamesTheTerminal) {
    for (const TermCase& c : kTermCases) {
        SCOPED_TRACE(c.term != nullptr ? c.term : "(unset)");
        // Must be in place before the load below, and is rebuilt on each turn of the loop, so no
        // row sees the TERM of the row before.
        TermVariable term(c.term);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const TerminalProfile profile = LoadTerminalProfile(STDOUT_FILENO);
        // Both captures end before the first expectation. A failed EXPECT reports on stdout, so a
        // capture still running would swallow the report and mix it with what the load printed.
        const std::string out = ::testing::internal::GetCapturedStdout();
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(profile.caps.colours, c.colours);
        EXPECT_EQ(profile.caps.lastColumnWraps, c.lastColumnWraps);
        EXPECT_EQ(profile.cursorAddressing, c.cursorAddressing);
        EXPECT_EQ(profile.keypadOn, c.keypadOn);
        // The off string is checked only for being present: the xterm row needs both strings, the
        // linux row neither.
        EXPECT_EQ(profile.keypadOff.empty(), profile.keypadOn.empty()) << "on and off go together";
        EXPECT_EQ(profile.caps.cursor.shapeReset, c.shapeReset);
        // Shapes may be used exactly when there is a way to undo them: "linux" has a reset string,
        // so shapes() is true; "screen" has "", so it is false.
        EXPECT_EQ(profile.caps.cursor.shapes(), *c.shapeReset != '\0');
        EXPECT_EQ(out, "") << "nothing may be printed over the game";
        EXPECT_EQ(err, "");
    }
}

// The strings for the keypad-transmit mode come from the same load as the mode itself.
TEST(TerminalProfile, KeyStringsAreTheKeypadModeOnes) {
    TermVariable term("xterm");
    const TerminalProfile profile = LoadTerminalProfile(STDOUT_FILENO);
    // Looks a key up by the bytes the terminal sends. A miss gives "(none)", which is no key's
    // text, so a failure shows plainly that the string is absent.
    auto textOf = [&](const std::string& bytes) -> std::string {
        for (const auto& [keyBytes, keyText] : profile.keys)
            if (keyBytes == bytes) return keyText;
        return "(none)";
    };
    // The length is given because the key text starts with a NUL byte; built from the bare
    // literal, the string would end there and be empty.
    EXPECT_EQ(textOf("\x1bOA"), std::string("\0\x48", 2)) << "Up in application mode";
    EXPECT_EQ(textOf("\x1b[3~"), std::string("\0\x53", 2)) << "Delete";
    EXPECT_EQ(textOf("\x1bOP"), std::string("\0\x3b", 2)) << "F1";
    // As many pairs as the table has names, so a string of xterm's that was dropped on the way
    // shows here even if it is not one of the three looked up above.
    EXPECT_EQ(profile.keys.size(), std::size(kTerminfoKeys));
}

// The table covers bytes 128 to 255, and a zero entry is a byte without a character. All zero
// therefore means that only ASCII can be shown.
bool AllZero(const Charset& charset) {
    for (char32_t ch : charset.upperHalf)
        if (ch != 0) return false;
    return true;
}

TEST(TerminalProfile, CharsetFollowsTheLocale) {
    TermVariable term("xterm");
    CtypeLocale locale;
    // Asserted, as a failed call leaves the old locale in force and the checks below would then
    // judge that one.
    ASSERT_TRUE(locale.set("C.UTF-8"));
    TerminalCaps caps = LoadTerminalProfile(STDOUT_FILENO).caps;
    EXPECT_TRUE(caps.charset.utf8);
    EXPECT_TRUE(caps.typedCharset.utf8);

    // Plain ASCII is shown in the stand-ins, while what is typed is still read as UTF-8.
    ASSERT_TRUE(locale.set("C"));
    // The character set is worked out during the load, so a change of locale needs a new load; the
    // caps held from before do not follow it.
    caps = LoadTerminalProfile(STDOUT_FILENO).caps;
    EXPECT_FALSE(caps.charset.utf8);
    EXPECT_TRUE(AllZero(caps.charset));
    EXPECT_TRUE(caps.typedCharset.utf8);
}

TEST(TerminalProfile, ASingleByteLocaleGivesItsCharactersBothWays) {
    const Latin1Locale latin1;
    if (!latin1.available()) GTEST_SKIP() << "localedef cannot make " << Latin1Locale::kName;
    TermVariable term("xterm");
    const char* oldPath = std::getenv("LOCPATH");
    // The text is copied before setenv, which may invalidate the pointer getenv gave. After that
    // oldPath serves only to tell unset from set.
    const std::string savedPath = oldPath != nullptr ? oldPath : "";
    // Has to come before the locale is chosen, since the C library searches this directory when
    // setlocale is called. The block below ends, and the old locale returns, before LOCPATH is put
    // back.
    setenv("LOCPATH", latin1.path().c_str(), 1);
    {
        CtypeLocale locale;
        ASSERT_TRUE(locale.set(Latin1Locale::kName));
        const TerminalCaps caps = LoadTerminalProfile(STDOUT_FILENO).caps;
        // Unlike in the "C" locale, where typed text stays UTF-8, a single-byte locale must give
        // the same table for what is shown and what is typed.
        for (const Charset& charset : {caps.charset, caps.typedCharset}) {
            EXPECT_FALSE(charset.utf8);
            // The table is indexed by byte minus 128, so 0xe9 (233) is entry 105. Latin-1 bytes
            // equal their code points, which makes the expected values easy to read off.
            EXPECT_EQ(charset.upperHalf[0xe9 - 128], U'\u00e9');
            EXPECT_EQ(charset.upperHalf[0xa0 - 128], U'\u00a0');
            EXPECT_EQ(charset.upperHalf[0xff - 128], U'\u00ff');
            EXPECT_EQ(charset.upperHalf[0x85 - 128], U'\u0085');  // a C1 control
        }
    }
    if (oldPath != nullptr)
        setenv("LOCPATH", savedPath.c_str(), 1);
    else
        unsetenv("LOCPATH");
}

// Entries as the terminals' own terminfo has them, for the families whose entries are not
// installed everywhere.
TerminfoEntry EntryWith(std::string steadyBlock, std::string shapeReset, bool cursorColour) {
    TerminfoEntry entry;
    // Marks the entry as present. The tests pass a default TerminfoEntry for a terminal without
    // one, and ProfileOf then falls back on what it knows by itself.
    entry.found = true;
    entry.cursorAddress = "\x1b[%i%p1%d;%p2%dH";
    entry.steadyBlock = std::move(steadyBlock);
    // Asks the member, not the parameter, which has been moved from and no longer has a known
    // value. An entry gets both shapes or neither.
    if (!entry.steadyBlock.empty()) entry.steadyUnderline = "\x1b[4 q";
    entry.shapeReset = std::move(shapeReset);
    if (cursorColour) {
        // One ready-made string for each of the 16 colours; colour 5, for example, gives Esc
        // ]12;rgb:aa/00/aa BEL.
        for (int colour = 0; colour < 16; ++colour)
            entry.cursorColour[static_cast<std::size_t>(colour)] =
                "\x1b]12;" + RgbText(colour) + "\a";
        entry.cursorColourReset = "\x1b]112\a";
    }
    return entry;
}

// The two flags are both bool and easily swapped: Who("screen", false, true) is a terminal inside
// tmux, not a VTE one. Other hints, such as insideScreen, are set on the result by the caller.
TerminalIdentity Who(const char* term, bool vteVersion = false, bool insideTmux = false) {
    TerminalIdentity identity;
    identity.term = term;
    identity.vteVersion = vteVersion;
    identity.insideTmux = insideTmux;
    return identity;
}

// Konsole: TERM=xterm-256color and KONSOLE_VERSION.
TerminalIdentity Konsole() {
    TerminalIdentity identity = Who("xterm-256color");
    identity.konsoleVersion = true;
    return identity;
}

// The block and shapeReset strings are both set or both empty in each row, as a shape is used only
// if it can be given back. The colour is independent of them: tmux gets colours without shapes,
// and an unknown terminal can get shapes without colours.
struct FamilyCase {
    const char* what;
    TerminalIdentity identity;
    TerminfoEntry entry;
    TerminalFamily family;
    const char* block;
    const char* shapeReset;
    bool cursorColour;
};

// Several rows give one family different entries, to show which side wins. VTE with a Se of 2
// still resets with 0, urxvt with a full entry still gets nothing, and xterm without Se or Cs
// still gets a steady block and colours. Only for an unknown family does the entry decide, and
// then Ss without Se counts for nothing.
TEST(TerminalProfile, CursorShapeAndColourByFamily) {
    const FamilyCase cases[] = {
        {"xterm: the entry's Se", Who("xterm-256color"), EntryWith("\x1b[2 q", "\x1b[2 q", true),
         TerminalFamily::Xterm, "\x1b[2 q", "\x1b[2 q", true},
        {"xterm entry without Se: a steady block, not 0", Who("xterm-new"),
         EntryWith("\x1b[2 q", "", false), TerminalFamily::Xterm, "\x1b[2 q", "\x1b[2 q", true},
        {"urxvt: left alone, as neither can be given back", Who("rxvt-unicode-256color"),
         EntryWith("", "", false), TerminalFamily::Rxvt, "", "", false},
        {"urxvt, even with an entry that has Ss, Se and Cs", Who("rxvt-unicode-256color"),
         EntryWith("\x1b[2 q", "\x1b[2 q", true), TerminalFamily::Rxvt, "", "", false},
        {"st: left alone, as its Se is its built-in default, not the user's", Who("st-256color"),
         EntryWith("\x1b[2 q", "\x1b[2 q", false), TerminalFamily::St, "", "", false},
        {"mlterm: its block, as its thin cursors cannot be seen on black", Who("mlterm"),
         EntryWith("", "", false), TerminalFamily::Mlterm, "", "", false},
        {"VTE calling itself xterm", Who("xterm-256color", true), EntryWith("", "", false),
         TerminalFamily::Vte, "\x1b[2 q", "\x1b[0 q", true},
        {"VTE with xterm's entry, whose Se is a steady block", Who("xterm-256color", true),
         EntryWith("\x1b[2 q", "\x1b[2 q", true), TerminalFamily::Vte, "\x1b[2 q", "\x1b[0 q",
         true},
        {"Konsole calling itself xterm: 0 is its profile's cursor", Konsole(),
         EntryWith("\x1b[2 q", "\x1b[2 q", true), TerminalFamily::Konsole, "\x1b[2 q", "\x1b[0 q",
         true},
        {"kitty without its entry", Who("xterm-kitty"), TerminfoEntry{}, TerminalFamily::Kitty,
         "\x1b[2 q", "\x1b[0 q", true},
        {"alacritty's Se of 0", Who("alacritty"), EntryWith("\x1b[2 q", "\x1b[0 q", false),
         TerminalFamily::Alacritty, "\x1b[2 q", "\x1b[0 q", true},
        {"GNU screen: left alone, its terminal's family unknown", Who("screen"),
         EntryWith("", "", false), TerminalFamily::Screen, "", "", false},
        {"tmux with TERM=screen: its shape left alone, as its reset is the outer entry's Se",
         Who("screen", false, true), EntryWith("", "", false), TerminalFamily::Tmux, "", "", true},
        {"tmux, even with an entry that has Ss and Se", Who("tmux-256color", false, true),
         EntryWith("\x1b[2 q", "\x1b[2 q", true), TerminalFamily::Tmux, "", "", true},
        {"an unknown terminal with Ss but no Se", Who("newterm"), EntryWith("\x1b[2 q", "", false),
         TerminalFamily::Other, "", "", false},
        {"an unknown terminal with Ss and Se", Who("newterm"),
         EntryWith("\x1b[2 q", "\x1b[0 q", false), TerminalFamily::Other, "\x1b[2 q", "\x1b[0 q",
         false},
        {"vt100", Who("vt100"), EntryWith("", "", false), TerminalFamily::Other, "", "", false},
    };
    for (const FamilyCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The family follows from the identity alone; the entry is not passed, so it cannot change
        // the answer.
        EXPECT_EQ(FamilyOf(c.identity), c.family);
        const TerminalProfile profile = ProfileOf(c.identity, c.entry);
        EXPECT_EQ(profile.caps.cursor.block, c.block);
        EXPECT_EQ(profile.caps.cursor.shapeReset, c.shapeReset);
        // The table has no underline column: where a block is set, the underline must be the
        // steady one, whether or not the entry supplied it.
        if (*c.block != '\0') {
            EXPECT_EQ(profile.caps.cursor.underline, "\x1b[4 q");
        }
        EXPECT_EQ(profile.caps.cursor.colours(), c.cursorColour);
        // Colours may be set only together with the string that gives the terminal's own colour
        // back.
        EXPECT_EQ(profile.caps.cursor.colourReset.empty(), !c.cursorColour);
    }
}

// The style is asked only where DECRQSS is the way to give it back, and never through GNU screen.
TEST(TerminalProfile, TheCursorStyleIsAskedOnlyOfXterm) {
    // Two requests in one string: DECRQSS for the cursor style, then primary device attributes.
    // Terminals commonly answer the second, so its reply arriving alone tells that the style
    // request was not answered.
    const std::string query = "\x1bP$q q\x1b\\\x1b[c";
    struct Case {
        const char* what;
        TerminalIdentity identity;
        bool asks;
    };
    // The same TERM as the first row below; only the flag tells that GNU screen stands in between.
    TerminalIdentity inScreen = Who("xterm-256color");
    inScreen.insideScreen = true;
    const Case cases[] = {
        {"xterm", Who("xterm-256color"), true},
        {"GNU screen with TERM=xterm", inScreen, false},
        {"GNU screen", Who("screen-256color"), false},
        {"VTE", Who("xterm-256color", true), false},
        {"kitty", Who("xterm-kitty"), false},
        {"Konsole", Konsole(), false},
        {"urxvt", Who("rxvt-unicode-256color"), false},
        {"tmux", Who("tmux-256color"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row gets the same full entry, so a difference in the query can come only from the
        // identity.
        const TerminalProfile profile =
            ProfileOf(c.identity, EntryWith("\x1b[2 q", "\x1b[2 q", true));
        EXPECT_EQ(profile.shapeQuery, c.asks ? query : "");
    }
}

TEST(TerminalProfile, AnEntryWithoutCivisLeavesTheCursorToBeParked) {
    TerminfoEntry entry = EntryWith("", "", false);
    // An entry that was found is taken at its word: no hide string means the cursor cannot be
    // hidden. Filling in that one string turns the answer round, while having no entry at all
    // counts as hideable.
    EXPECT_FALSE(ProfileOf(Who("ansi"), entry).caps.cursor.hideable);
    entry.hideCursor = "\x1b[?25l";
    EXPECT_TRUE(ProfileOf(Who("ansi"), entry).caps.cursor.hideable);
    EXPECT_TRUE(ProfileOf(Who("no-such-terminal"), TerminfoEntry{}).caps.cursor.hideable)
        << "the ANSI fallback's hide, which new terminals take";
}

// The entry has no Ss or Se, so the shapes can come only from these two strings. cnorm serves
// twice, as the underline and as the reset, and cvvis is the block.
TEST(TerminalProfile, LinuxConsoleSizesItsCursorWithCvvisAndCnorm) {
    TerminfoEntry entry = EntryWith("", "", false);
    entry.normalCursor = "\x1b[?25h\x1b[?0c";
    entry.visibleCursor = "\x1b[?25h\x1b[?8c";
    const TerminalProfile profile = ProfileOf(Who("linux"), entry);
    EXPECT_EQ(profile.caps.cursor.underline, entry.normalCursor);
    EXPECT_EQ(profile.caps.cursor.block, entry.visibleCursor);
    EXPECT_EQ(profile.caps.cursor.shapeReset, entry.normalCursor);
    // cnorm shows the cursor (?25h) and sizes it (?0c) in one string, so showing the cursor undoes
    // a block set before it. A block has to be sent after the show, or it is lost.
    EXPECT_TRUE(profile.caps.cursor.showResetsShape);
    EXPECT_FALSE(profile.caps.cursor.colours());
}

// A mode turned on must be turned off again: an entry with only one of the two strings gets
// neither, so the keypad is left as the terminal had it.
TEST(TerminalProfile, KeypadModeOnlyWithBothItsStrings) {
    struct Case {
        const char* what;
        const char* on;
        const char* off;
        bool used;
    };
    const Case cases[] = {
        {"both", "\x1b[?1h\x1b=", "\x1b[?1l\x1b>", true},
        {"on without off", "\x1b[?1h\x1b=", "", false},
        {"off without on", "", "\x1b[?1l\x1b>", false},
        {"neither", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TerminfoEntry entry = EntryWith("", "", false);
        entry.keypadOn = c.on;
        entry.keypadOff = c.off;
        const TerminalProfile profile = ProfileOf(Who("xterm"), entry);
        // With both strings present they must arrive unchanged; with one missing, the other is
        // expected to be dropped even though the entry has it.
        EXPECT_EQ(profile.keypadOn, c.used ? c.on : "");
        EXPECT_EQ(profile.keypadOff, c.used ? c.off : "");
    }
}

// A key string is taken only when it begins with Esc and goes on after it, so no entry can make
// a character, Enter, Backspace, Tab, Ctrl+C or a lone Esc read as another key.
TEST(TerminalProfile, KeyStringsNeverTakeTheGamesOwnKeys) {
    struct Case {
        const char* capability;
        std::string bytes;
        bool taken;
    };
    // A string must start with Esc and have at least one more byte. "\x1b" alone fails on length,
    // and "\r\x1b[A" fails because its Esc is not first. The last literal is in two pieces because
    // F is a hex digit: joined, the escape would read as \x1bF, a single number too large for a
    // char.
    const Case cases[] = {
        {"kcuu1", "q", false},
        {"kcud1", "2", false},
        {"kf1", "\r", false},
        {"kf2", "\n", false},
        {"kf3", "\x1b", false},
        {"kf4", "\x03", false},
        {"kf5", "\x7f", false},
        {"kf6", "\b", false},
        {"kf7", "\t", false},
        {"kf8", "\xc3\xa9", false},  // an e acute, typed in UTF-8
        {"kf9", "qq", false},        // would hold "q" back to see whether a second follows
        {"kf10", "\r\x1b[A", false},
        {"kcuf1", "\x1b[C", true},
        {"khome", "\x1bOH", true},
        {"kend",
         "\x1b"
         "F",
         true},
    };
    TerminfoEntry entry = EntryWith("", "", false);
    // All strings go into one entry, with the refused ones ahead of the three good ones, so a bad
    // string must be skipped without ending the reading of the rest.
    for (const Case& c : cases) entry.keys.emplace_back(c.capability, c.bytes);
    const TerminalProfile profile = ProfileOf(Who("xterm"), entry);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capability);
        bool found = false;
        // Searched by bytes and not by key text, since what matters is whether those bytes would
        // be read as a key at all, whichever key it is.
        for (const auto& [bytes, keyText] : profile.keys) found = found || bytes == c.bytes;
        EXPECT_EQ(found, c.taken);
    }
}

// The same with a real entry, compiled with tic and found through TERMINFO: the profile holds
// none of its key strings that take the game's keys, and no keypad mode.
TEST(TerminalProfile, AHandMadeEntryTakesNoKeyAway) {
    HandMadeTerminfo terminfo(kKeysTakenSource);
    if (!terminfo.ok()) GTEST_SKIP() << terminfo.error();
    const char* oldTerminfo = std::getenv("TERMINFO");
    // An optional keeps an unset TERMINFO apart from an empty one, and holds a copy, as the setenv
    // below may invalidate the pointer from getenv.
    const std::optional<std::string> saved =
        oldTerminfo != nullptr ? std::optional<std::string>(oldTerminfo) : std::nullopt;
    setenv("TERMINFO", terminfo.directory().c_str(), 1);
    // Declared outside the block so that it outlives the TERM set there for the load.
    TerminalProfile profile;
    {
        TermVariable term(kKeysTakenTerm);
        profile = LoadTerminalProfile(STDOUT_FILENO);
    }
    // Put back before the first assertion: a failed ASSERT leaves the function at once and would
    // otherwise leave TERMINFO changed for the tests after it.
    if (saved)
        setenv("TERMINFO", saved->c_str(), 1);
    else
        unsetenv("TERMINFO");
    ASSERT_TRUE(profile.cursorAddressing) << "the entry was not found";
    auto taken = [&](const std::string& keyBytes) {
        for (const auto& [bytes, keyText] : profile.keys)
            if (bytes == keyBytes) return true;
        return false;
    };
    // PrintToString shows control bytes as escapes, so a failure on "\r" or Esc can be read and
    // does not act on the terminal running the test.
    for (const char* ownKey : {"q", "\r", "\x1b", "\x03", "\n", "\x7f"})
        EXPECT_FALSE(taken(ownKey)) << "taken: " << ::testing::PrintToString(std::string(ownKey));
    EXPECT_TRUE(taken("\x1b[C")) << "the entry's own Right";
    EXPECT_EQ(profile.keypadOn, "");
    EXPECT_EQ(profile.keypadOff, "");
}

// The colour number is a sum of bits: 4 red, 2 green, 1 blue, each worth aa, and 8 adds 55 to all
// three. So 5 is aa/00/aa, and 12 (8 + 4) is ff/55/55. Colour 6 is the exception: its green is 55,
// not aa, which makes it brown.
TEST(TerminalProfile, CursorColoursAreThePcPalette) {
    EXPECT_EQ(RgbText(0), "rgb:00/00/00");
    EXPECT_EQ(RgbText(5), "rgb:aa/00/aa");
    EXPECT_EQ(RgbText(6), "rgb:aa/55/00");
    EXPECT_EQ(RgbText(7), "rgb:aa/aa/aa");
    EXPECT_EQ(RgbText(12), "rgb:ff/55/55");
    EXPECT_EQ(RgbText(15), "rgb:ff/ff/ff");
    const TerminalProfile xterm = ProfileOf(Who("xterm-new"), EntryWith("", "", false));
    // The entry has no colour strings, so this one is built for the xterm family. Colour 14 is 8 +
    // 6 with green in full, ff/ff/55: the brown exception does not carry over to the bright half.
    EXPECT_EQ(xterm.caps.cursor.colour[14], "\x1b]12;rgb:ff/ff/55\a");
}

}  // namespace
}  // namespace sneer::testing

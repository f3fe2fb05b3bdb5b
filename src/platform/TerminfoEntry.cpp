// Reads the terminal's terminfo entry once.
#include "platform/TerminfoEntry.h"

#include <array>
#include <cstdio>

#include "terminal/PcPalette.h"

// term.h defines macros with common names (columns, lines), so it comes last and only here.
#include <term.h>

namespace sneer {

namespace {

// setupterm's success value (OK in curses.h, which this file does not need otherwise).
constexpr int kTerminfoOk = 0;

// DECSCUSR's steady shapes: a blinking cursor would blink out of step with the software blink.
constexpr int kSteadyBlock = 2;
constexpr int kSteadyUnderline = 4;

// The capability's text, or empty when the entry lacks it (tigetstr answers (char*)-1 for a
// name that is not a string capability and nullptr for one that is absent).
std::string StringCapability(const char* name) {
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
    return value;
}

std::string Filled(const std::string& capability, int parameter) {
    if (capability.empty()) return {};
    const char* text = tiparm(capability.c_str(), parameter);
    return text != nullptr ? text : "";
}

std::string Filled(const std::string& capability, const std::string& parameter) {
    if (capability.empty()) return {};
    const char* text = tiparm(capability.c_str(), parameter.c_str());
    return text != nullptr ? text : "";
}

void CopyCapabilities(TerminfoEntry& entry) {
    entry.colours = tigetnum("colors");
    entry.autoMargins = tigetflag("am") == 1;
    entry.ignoresNewlineAtMargin = tigetflag("xenl") == 1;
    entry.cursorAddress = StringCapability("cup");
    entry.hideCursor = StringCapability("civis");
    entry.normalCursor = StringCapability("cnorm");
    entry.visibleCursor = StringCapability("cvvis");
    entry.resetAttributes = StringCapability("sgr0");
    entry.keypadOn = StringCapability("smkx");
    entry.keypadOff = StringCapability("rmkx");
    const std::string setShape = StringCapability("Ss");
    entry.steadyUnderline = Filled(setShape, kSteadyUnderline);
    entry.steadyBlock = Filled(setShape, kSteadyBlock);
    entry.shapeReset = StringCapability("Se");
    const std::string setColour = StringCapability("Cs");
    for (int colour = 0; colour < 16; ++colour)
        entry.cursorColour[static_cast<std::size_t>(colour)] = Filled(setColour, RgbText(colour));
    entry.cursorColourReset = StringCapability("Cr");
    for (const TerminfoKey& key : kTerminfoKeys) {
        std::string bytes = StringCapability(key.capability);
        if (!bytes.empty()) entry.keys.emplace_back(key.capability, std::move(bytes));
    }
}

}  // namespace

std::string RgbText(int pcColour) {
    const Rgb rgb = PcRgb(pcColour);
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "rgb:%02x/%02x/%02x", rgb.red, rgb.green, rgb.blue);
    return text.data();
}

TerminfoEntry ReadTerminfoEntry(const char* term, int fd) {
    TerminfoEntry entry;
    if (term == nullptr || *term == '\0') return entry;
    // The errret form: setupterm then reports failure in status instead of printing and exiting.
    TERMINAL* previous = cur_term;
    int status = 0;
    entry.found = setupterm(term, fd, &status) == kTerminfoOk && status == 1;
    TERMINAL* mine = cur_term;
    if (entry.found) CopyCapabilities(entry);
    if (mine != previous) {
        set_curterm(previous);
        if (mine != nullptr) del_curterm(mine);
    }
    return entry;
}

}  // namespace sneer

// The table of key sequences and their lookup: which parameters each form takes and where its
// modifiers come from.
#include "terminal/KeySequences.h"

#include <cstddef>

namespace sneer::grammar {
namespace {

// Which parameters a form takes, and where its modifiers come from.
enum class Params : std::uint8_t {
    None,      // none at all: the row's own modifiers only
    Modifier,  // none, or 1 and the modifiers (xterm's CSI 1;5A)
    Leading,   // the modifiers alone (old xterms' SS3 5A), or after 1 (SS3 1;5A)
    Number,    // the row's number, then the modifiers (CSI 5;5~), or rxvt's final bytes below
};

struct Row {
    Introducer introducer;
    unsigned char final;  // '~' for every numbered form
    Params params;
    int number;        // the first parameter of a numbered form
    const PcKey* key;  // a key without a character, or else
    char character;    // the character a numeric pad key types
    int modifiers;     // held whatever the parameters say
};

constexpr Row Csi(char final, const PcKey& key) {
    return {Introducer::Csi, static_cast<unsigned char>(final), Params::Modifier, 0, &key, 0, 0};
}
constexpr Row Ss3(char final, const PcKey& key) {
    return {Introducer::Ss3, static_cast<unsigned char>(final), Params::Leading, 0, &key, 0, 0};
}
constexpr Row Bare(Introducer introducer, char final, const PcKey& key, int modifiers) {
    return {introducer, static_cast<unsigned char>(final), Params::None, 0, &key, 0, modifiers};
}
constexpr Row Tilde(int number, const PcKey& key, int modifiers = 0) {
    return {Introducer::Csi, '~', Params::Number, number, &key, 0, modifiers};
}
// A CSI form with a number of its own before a final other than '~'.
constexpr Row Numbered(int number, char final, const PcKey& key, int modifiers) {
    return {Introducer::Csi, static_cast<unsigned char>(final), Params::Number, number, &key, 0,
            modifiers};
}
// The pad types its character whatever modifier is held. The digits are what it types with Num
// Lock on.
constexpr Row Pad(char final, char character) {
    return {Introducer::Ss3,
            static_cast<unsigned char>(final),
            Params::Leading,
            0,
            nullptr,
            character,
            0};
}

constexpr Introducer kLinux = Introducer::LinuxCsi;

// One form a line, so the table reads as what a terminal sends.
// clang-format off
constexpr Row kRows[] = {
    // st outside keypad-transmit mode sends some editing keys as the screen-editing sequences
    // they once stood for: Delete as CSI P (delete character), Insert as CSI 4 h (insert mode).
    // Before the letter forms, whose CSI P with parameters stays F1 with modifiers.
    Bare(Introducer::Csi, 'P', pc::kDelete, 0), Numbered(4, 'h', pc::kInsert, 0),
    Numbered(4, 'l', pc::kInsert, kShift), Bare(Introducer::Csi, 'L', pc::kInsert, kCtrl),
    Numbered(2, 'K', pc::kDelete, kShift), Numbered(2, 'J', pc::kHome, kShift),
    Bare(Introducer::Csi, 'J', pc::kEnd, kCtrl), Bare(Introducer::Csi, 'K', pc::kEnd, kShift),
    // Cursor, Home, End, the pad's middle and F1..F4: CSI in normal mode, SS3 in application
    // mode, the letters shared.
    Csi('A', pc::kUp), Csi('B', pc::kDown), Csi('C', pc::kRight), Csi('D', pc::kLeft),
    Csi('H', pc::kHome), Csi('F', pc::kEnd), Csi('E', pc::kKeypad5),
    Csi('P', pc::kF1), Csi('Q', pc::kF2), Csi('R', pc::kF3), Csi('S', pc::kF4),
    Ss3('A', pc::kUp), Ss3('B', pc::kDown), Ss3('C', pc::kRight), Ss3('D', pc::kLeft),
    Ss3('H', pc::kHome), Ss3('F', pc::kEnd), Ss3('E', pc::kKeypad5),
    Ss3('P', pc::kF1), Ss3('Q', pc::kF2), Ss3('R', pc::kF3), Ss3('S', pc::kF4),
    Csi('G', pc::kKeypad5),  // the Linux console's middle of the pad
    Csi('Z', pc::kBackTab),
    // rxvt's lower-case arrows: CSI a..d with Shift, SS3 a..d with Ctrl.
    Bare(Introducer::Csi, 'a', pc::kUp, kShift), Bare(Introducer::Csi, 'b', pc::kDown, kShift),
    Bare(Introducer::Csi, 'c', pc::kRight, kShift), Bare(Introducer::Csi, 'd', pc::kLeft, kShift),
    Bare(Introducer::Ss3, 'a', pc::kUp, kCtrl), Bare(Introducer::Ss3, 'b', pc::kDown, kCtrl),
    Bare(Introducer::Ss3, 'c', pc::kRight, kCtrl), Bare(Introducer::Ss3, 'd', pc::kLeft, kCtrl),
    // The numeric pad in application mode.
    Pad('p', '0'), Pad('q', '1'), Pad('r', '2'), Pad('s', '3'), Pad('t', '4'),
    Pad('u', '5'), Pad('v', '6'), Pad('w', '7'), Pad('x', '8'), Pad('y', '9'),
    Pad('M', '\r'), Pad('j', '*'), Pad('k', '+'), Pad('l', ','), Pad('m', '-'), Pad('n', '.'),
    Pad('o', '/'), Pad('X', '='),
    // CSI <n> ~: the VT220 editing keys (1 Find, 4 Select) and rxvt's Home 7 and End 8.
    Tilde(1, pc::kHome), Tilde(7, pc::kHome), Tilde(4, pc::kEnd), Tilde(8, pc::kEnd),
    Tilde(2, pc::kInsert), Tilde(3, pc::kDelete), Tilde(5, pc::kPageUp), Tilde(6, pc::kPageDown),
    // The function keys, with the VT220's gaps at 16, 22, 27 and 30.
    Tilde(11, pc::kF1), Tilde(12, pc::kF2), Tilde(13, pc::kF3), Tilde(14, pc::kF4),
    Tilde(15, pc::kF5), Tilde(17, pc::kF6), Tilde(18, pc::kF7), Tilde(19, pc::kF8),
    Tilde(20, pc::kF9), Tilde(21, pc::kF10), Tilde(23, pc::kF11), Tilde(24, pc::kF12),
    // rxvt, the VT220 and the Linux console send Shift+F3..F10 as F13..F20.
    Tilde(25, pc::kF3, kShift), Tilde(26, pc::kF4, kShift), Tilde(28, pc::kF5, kShift),
    Tilde(29, pc::kF6, kShift), Tilde(31, pc::kF7, kShift), Tilde(32, pc::kF8, kShift),
    Tilde(33, pc::kF9, kShift), Tilde(34, pc::kF10, kShift),
    // The Linux console's F1..F5: CSI [ A..E.
    Bare(kLinux, 'A', pc::kF1, 0), Bare(kLinux, 'B', pc::kF2, 0), Bare(kLinux, 'C', pc::kF3, 0),
    Bare(kLinux, 'D', pc::kF4, 0), Bare(kLinux, 'E', pc::kF5, 0),
};
// clang-format on

// rxvt marks the modifiers of a numbered key in the final byte instead of a parameter.
struct ModifierFinal {
    unsigned char final;
    int modifiers;
};

constexpr ModifierFinal kRxvtFinals[] = {{'$', kShift}, {'^', kCtrl}, {'@', kCtrl | kShift}};

// The numbers of a parameter string such as "1;5"; false for anything else (a third number,
// private markers like "?" or "<", sub-parameters, intermediates), which no key uses. An empty
// or absent number is -1.
struct Numbers {
    int first = -1;
    int second = -1;
    std::size_t count = 1;
};

bool ParseNumbers(std::string_view params, Numbers& numbers) {
    int* n = &numbers.first;
    for (unsigned char b : params) {
        if (b == ';') {
            if (numbers.count == 2) return false;
            numbers.count = 2;
            n = &numbers.second;
        } else if (b >= '0' && b <= '9') {
            *n = (*n < 0 ? 0 : *n) * 10 + (b - '0');
            if (*n > 9999) return false;
        } else {
            return false;
        }
    }
    return true;
}

// The modifier bits of a terminal's modifier parameter (1 + bits); unset or 1 means none.
int ModifierBits(int parameter) {
    return parameter >= 1 ? (parameter - 1) & (kShift | kAlt | kCtrl | kMeta) : 0;
}

// Whether a row takes the parameters, and the modifiers they give.
bool Takes(const Row& row, std::string_view params, const Numbers& p, int& modifiers) {
    switch (row.params) {
    case Params::None: return params.empty();
    case Params::Modifier:
        if (p.first != -1 && p.first != 1) return false;
        modifiers = ModifierBits(p.second);
        return true;
    case Params::Leading:
        if (p.count == 2 && p.first != -1 && p.first != 1) return false;
        modifiers = ModifierBits(p.count == 2 ? p.second : p.first);
        return true;
    case Params::Number:
        if (row.number != p.first) return false;
        modifiers |= ModifierBits(p.second);
        return true;
    }
    return false;
}

}  // namespace

bool LookUpSequence(Introducer introducer, std::string_view params, unsigned char final,
                    SequenceKey& found) {
    Numbers p;
    if (!ParseNumbers(params, p)) return false;
    int finalModifiers = 0;
    if (introducer == Introducer::Csi) {
        for (const ModifierFinal& f : kRxvtFinals) {
            if (f.final != final) continue;
            if (p.count > 1) return false;
            final = '~';
            finalModifiers = f.modifiers;
            break;
        }
    }
    // The first row of the form that takes the parameters wins.
    for (const Row& row : kRows) {
        if (row.introducer != introducer || row.final != final) continue;
        int modifiers = finalModifiers;
        if (!Takes(row, params, p, modifiers)) continue;
        found = {row.key, modifiers | row.modifiers, row.character};
        return true;
    }
    return false;
}

}  // namespace sneer::grammar

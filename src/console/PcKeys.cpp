// The key texts of the keys without a character, and the Alt codes of the character keys.
#include "console/PcKeys.h"

namespace sneer {

std::string ScanKeyText(const PcKey& key, int modifiers) {
    std::uint8_t code = 0;
    if (modifiers & (kAlt | kMeta)) {
        code = key.alt;
    } else if (modifiers & kCtrl) {
        code = key.ctrl;
    } else if (modifiers & kShift) {
        code = key.shifted;
    }
    if (code == 0) code = key.plain;
    return ScanCodeText(code);
}

std::string ScanCodeText(std::uint8_t code) { return std::string{'\0', static_cast<char>(code)}; }

std::uint8_t AltScanCode(unsigned char ch) {
    // Row by row, the letters' keys: Q is 16, A is 30, Z is 44.
    constexpr const char* kLetterRows = "qwertyuiop\0\0\0\0asdfghjkl\0\0\0\0\0zxcvbnm";
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<unsigned char>(ch - 'A' + 'a');
    if (ch >= 'a' && ch <= 'z') {
        for (int i = 0; i < 35; ++i) {
            if (kLetterRows[i] == static_cast<char>(ch)) return static_cast<std::uint8_t>(16 + i);
        }
    }
    // A key a line: its two characters and their one code.
    // clang-format off
    switch (ch) {
    case '1': case '!': return 120;
    case '2': case '@': return 121;
    case '3': case '#': return 122;
    case '4': case '$': return 123;
    case '5': case '%': return 124;
    case '6': case '^': return 125;
    case '7': case '&': return 126;
    case '8': case '*': return 127;
    case '9': case '(': return 128;
    case '0': case ')': return 129;
    case '-': case '_': return 130;
    case '=': case '+': return 131;
    case '[': case '{': return 26;
    case ']': case '}': return 27;
    case ';': case ':': return 39;
    case '\'': case '"': return 40;
    case '`': case '~': return 41;
    case '\\': case '|': return 43;
    case ',': case '<': return 51;
    case '.': case '>': return 52;
    case '/': case '?': return 53;
    case 8: case 127: return 14;  // Backspace
    case 13: case 10: return 28;  // Enter
    case 9: return 165;           // Tab
    default: return 0;
    }
    // clang-format on
}

}  // namespace sneer

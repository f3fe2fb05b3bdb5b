// The PC keyboard's scan codes as the key decoder reports them: each key without a character with
// its codes alone and with Shift, Ctrl and Alt, and the Alt codes of the character keys (US
// layout). No coordinates: bytes and scan codes only.
#pragma once

#include <cstdint>
#include <string>

namespace sneer {

// One key without a character. A variant the PC does not have is 0 and falls back to `plain`
// (Shift+Up reads as Up on a PC, and so does Shift+Home as Home).
struct PcKey {
    std::uint8_t plain;
    std::uint8_t shifted;
    std::uint8_t ctrl;
    std::uint8_t alt;
};

namespace pc {
inline constexpr PcKey kUp{72, 0, 141, 152};
inline constexpr PcKey kDown{80, 0, 145, 160};
inline constexpr PcKey kLeft{75, 0, 115, 155};
inline constexpr PcKey kRight{77, 0, 116, 157};
inline constexpr PcKey kHome{71, 0, 119, 151};
inline constexpr PcKey kEnd{79, 0, 117, 159};
inline constexpr PcKey kPageUp{73, 0, 132, 153};
inline constexpr PcKey kPageDown{81, 0, 118, 161};
inline constexpr PcKey kInsert{82, 0, 146, 162};
inline constexpr PcKey kDelete{83, 0, 147, 163};
inline constexpr PcKey kKeypad5{76, 0, 143, 0};  // the middle of the pad with Num Lock off
inline constexpr PcKey kBackTab{15, 0, 0, 0};    // Shift+Tab
inline constexpr PcKey kF1{59, 84, 94, 104};
inline constexpr PcKey kF2{60, 85, 95, 105};
inline constexpr PcKey kF3{61, 86, 96, 106};
inline constexpr PcKey kF4{62, 87, 97, 107};
inline constexpr PcKey kF5{63, 88, 98, 108};
inline constexpr PcKey kF6{64, 89, 99, 109};
inline constexpr PcKey kF7{65, 90, 100, 110};
inline constexpr PcKey kF8{66, 91, 101, 111};
inline constexpr PcKey kF9{67, 92, 102, 112};
inline constexpr PcKey kF10{68, 93, 103, 113};
inline constexpr PcKey kF11{133, 135, 137, 139};
inline constexpr PcKey kF12{134, 136, 138, 140};
}  // namespace pc

// Modifier bits as terminals number them: the parameter sent is 1 + the sum of these.
inline constexpr int kShift = 1;
inline constexpr int kAlt = 2;
inline constexpr int kCtrl = 4;
inline constexpr int kMeta = 8;  // reads as Alt: a PC has no Meta key

// The key text of a key without a character: code 0, then the scan code the PC gives for that
// key and modifiers. Alt outranks Ctrl, Ctrl outranks Shift.
inline std::string ScanKeyText(const PcKey& key, int modifiers) {
    std::uint8_t code = 0;
    if (modifiers & (kAlt | kMeta)) {
        code = key.alt;
    } else if (modifiers & kCtrl) {
        code = key.ctrl;
    } else if (modifiers & kShift) {
        code = key.shifted;
    }
    if (code == 0) code = key.plain;
    return std::string{'\0', static_cast<char>(code)};
}

// The scan code the PC gives for Alt with the key that types byte ch, or 0 when it gives none.
// Alt ignores Shift on a PC, so "!" counts as the key "1".
inline std::uint8_t AltScanCode(unsigned char ch) {
    // Row by row, the letters' keys: Q is 16, A is 30, Z is 44.
    constexpr const char* kLetterRows = "qwertyuiop\0\0\0\0asdfghjkl\0\0\0\0\0zxcvbnm";
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<unsigned char>(ch - 'A' + 'a');
    if (ch >= 'a' && ch <= 'z') {
        for (int i = 0; i < 35; ++i) {
            if (kLetterRows[i] == static_cast<char>(ch)) return static_cast<std::uint8_t>(16 + i);
        }
    }
    switch (ch) {
    case '1':
    case '!': return 120;
    case '2':
    case '@': return 121;
    case '3':
    case '#': return 122;
    case '4':
    case '$': return 123;
    case '5':
    case '%': return 124;
    case '6':
    case '^': return 125;
    case '7':
    case '&': return 126;
    case '8':
    case '*': return 127;
    case '9':
    case '(': return 128;
    case '0':
    case ')': return 129;
    case '-':
    case '_': return 130;
    case '=':
    case '+': return 131;
    case '[':
    case '{': return 26;
    case ']':
    case '}': return 27;
    case ';':
    case ':': return 39;
    case '\'':
    case '"': return 40;
    case '`':
    case '~': return 41;
    case '\\':
    case '|': return 43;
    case ',':
    case '<': return 51;
    case '.':
    case '>': return 52;
    case '/':
    case '?': return 53;
    case 8:
    case 127: return 14;  // Backspace
    case 13:
    case 10: return 28;  // Enter
    case 9: return 165;  // Tab
    default: return 0;
    }
}

}  // namespace sneer

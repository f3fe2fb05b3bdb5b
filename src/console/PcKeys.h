// The PC keyboard's scan codes as the console's keys carry them: each key without a character
// with its codes alone and with Shift, Ctrl and Alt, and the Alt codes of the character keys (US
// layout).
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

// Two key combinations the PC reports by a scan code alone.
inline constexpr std::uint8_t kCtrl2Code = 3;  // Ctrl+2, which terminals send as byte 0
inline constexpr std::uint8_t kCtrlBreakCode = 0;
}  // namespace pc

// The modifiers a key is typed with, as bits; the key decoder numbers them as terminals do.
inline constexpr int kShift = 1;
inline constexpr int kAlt = 2;
inline constexpr int kCtrl = 4;
inline constexpr int kMeta = 8;  // reads as Alt: a PC has no Meta key

// The key text of a key without a character: code 0, then the scan code the PC gives for that
// key and modifiers. Alt outranks Ctrl, Ctrl outranks Shift.
std::string ScanKeyText(const PcKey& key, int modifiers);

// The key text of a scan code alone: code 0, then the code.
std::string ScanCodeText(std::uint8_t code);

// The scan code the PC gives for Alt with the key that types byte ch, or 0 when it gives none.
// Alt ignores Shift on a PC, so "!" counts as the key "1".
std::uint8_t AltScanCode(unsigned char ch);

}  // namespace sneer

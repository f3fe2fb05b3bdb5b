// The grammar of what terminals send for keys: characters, UTF-8, C0 controls, CSI and SS3
// sequences, Esc as an Alt prefix, OSC and DCS strings. Pure and stateless: it reads the bytes at
// the front of a buffer and says what they are.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "console/PcKeys.h"

namespace sneer::grammar {

inline constexpr unsigned char kEsc = 0x1b;
inline constexpr unsigned char kBel = 0x07;

// How the rest of a sequence is skipped should it grow too long to keep: a control sequence to
// its final byte, a string to its BEL or ESC \.
enum class Skip { None, ControlSequence, String };

inline bool IsParameterOrIntermediate(unsigned char b) { return b >= 0x20 && b <= 0x3f; }
inline bool IsFinal(unsigned char b) { return b >= 0x40 && b <= 0x7e; }

// What the bytes at the front of a buffer turn out to be. A complete token takes `length` bytes
// and yields at most one key: scanKey with modifiers, or text; neither means dropped. An
// incomplete one says how it would be skipped.
struct KeyToken {
    bool complete = false;
    std::size_t length = 0;
    const PcKey* scanKey = nullptr;
    int modifiers = 0;
    std::string text;
    Skip skip = Skip::None;

    std::string keyText() const { return scanKey ? ScanKeyText(*scanKey, modifiers) : text; }
};

// The token at the front of bytes, which must not be empty. Incomplete when more bytes may
// change it, unless atEnd says no more will come: then it is always complete.
KeyToken ParseKeyToken(std::string_view bytes, bool atEnd);

}  // namespace sneer::grammar

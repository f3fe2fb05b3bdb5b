// The grammar of what terminals send for keys: characters, UTF-8, C0 controls, CSI and SS3
// sequences, Esc as an Alt prefix, OSC and DCS strings. Pure and stateless: it reads the bytes at
// the front of a buffer and says what they are.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/PcKeys.h"
#include "terminal/TerminalReply.h"

namespace sneer::grammar {

inline constexpr unsigned char kBel = 0x07;

// How the rest of a sequence is skipped should it grow too long to keep: a control sequence to
// its final byte, a string to its BEL or ESC \.
enum class Skip { None, ControlSequence, String };

inline bool IsParameterOrIntermediate(unsigned char b) { return b >= 0x20 && b <= 0x3f; }
inline bool IsFinal(unsigned char b) { return b >= 0x40 && b <= 0x7e; }

// How the bytes from 128 up read: as UTF-8, or each alone as one character of a single-byte set,
// given as the code page 437 byte it types (0 for a byte that types none).
struct HighBytes {
    bool utf8 = true;
    std::array<std::uint8_t, 128> cp437{};
};

// The code page 437 byte that typing ch gives, or 0 when it gives none. Only the upper half: the
// glyphs code page 437 gives the control codes (U+266A for 13, say) would otherwise type as
// Enter, Backspace or Ctrl keys.
std::uint8_t TypedByte(char32_t ch);

// What the bytes at the front of a buffer turn out to be. A complete token takes `length` bytes
// and yields at most one key: scanKey with modifiers, or text; or else a terminal's reply; none
// of these means dropped. An incomplete one says how it would be skipped.
struct KeyToken {
    bool complete = false;
    std::size_t length = 0;
    const PcKey* scanKey = nullptr;
    int modifiers = 0;
    std::string text;
    Skip skip = Skip::None;
    // For Esc before another key (Alt with it, or a multiplexer's Esc and a key in one write):
    // the key text of that other key, Shift kept.
    std::string afterEsc;
    // The terminal's answer to a query, which is no key.
    std::optional<TerminalReply> reply;

    std::string keyText() const { return scanKey ? ScanKeyText(*scanKey, modifiers) : text; }
};

// The token at the front of bytes, which must not be empty. Incomplete when more bytes may
// change it, unless atEnd says no more will come: then it is always complete.
KeyToken ParseKeyToken(std::string_view bytes, bool atEnd, const HighBytes& high);

}  // namespace sneer::grammar

// Turns the bytes a terminal sends into PC key texts: one character for a key that produces one,
// code 0 and the PC scan code for a key that does not. Pure: fed bytes and the time they arrived,
// it does no I/O, so a table of byte strings covers it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/Time.h"

namespace sneer {

// How long a lone Esc waits for the rest of a sequence before it counts as the Esc key.
inline constexpr Nanos kEscTimeout = std::chrono::milliseconds(30);

class KeyDecoder {
public:
    // Decodes bytes that arrived at now and returns the key texts completed, oldest first.
    // Feeding no bytes once deadline() has passed flushes a pending lone Esc as the Esc key.
    std::vector<std::string> Feed(std::string_view bytes, Nanos now);

    // The instant at which Feed must be called again to settle a pending sequence, or kNever.
    Nanos deadline() const;

    // Teaches the decoder one more byte sequence (a key string terminfo names) and its key text.
    void AddSequence(std::string_view bytes, std::string keyText);

private:
    // The implementer's; these two at least.
    std::string pending_;       // an incomplete escape sequence
    Nanos pendingSince_{};      // when its first byte arrived
};

}  // namespace sneer

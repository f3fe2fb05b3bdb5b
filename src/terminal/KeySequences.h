// The control sequences terminals send for keys, CSI and SS3 in the xterm, VT220, rxvt and Linux
// console forms, held as one table, and the lookup of a complete sequence in it.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/PcKeys.h"

namespace sneer::grammar {

// What opens a sequence: ESC [ (CSI), ESC O (SS3), or the Linux console's ESC [ [.
enum class Introducer : std::uint8_t { Csi, Ss3, LinuxCsi };

// The key a sequence names: a key without a character, with the modifiers held, or a character.
struct SequenceKey {
    const PcKey* key = nullptr;
    int modifiers = 0;
    char character = 0;
};

// Looks up a complete sequence, given its parameter bytes and final byte; false for one no key
// uses (an unknown final, a private marker, a parameter a key does not take).
bool LookUpSequence(Introducer introducer, std::string_view params, unsigned char final,
                    SequenceKey& found);

}  // namespace sneer::grammar

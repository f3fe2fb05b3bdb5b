// What a terminal sends back to the program's own queries, read from its input among the keys. No
// key sends one, so the key decoder sets each aside before it could reach the key queue, and the
// terminal back end that asked reads it.
#pragma once

#include <cstdint>
#include <string>

namespace sneer {

enum class ReplyKind : std::uint8_t {
    DeviceAttributes,  // CSI ? Ps ; ... c: the answer to a primary device attributes request
    ControlString,     // DCS ... ST: among others the answer to DECRQSS
    OperatingSystem,   // OSC ... BEL or ST: among others a colour's answer
};

struct TerminalReply {
    ReplyKind kind = ReplyKind::DeviceAttributes;
    // The bytes between the introducer (and private marker) and the end: "64;1;2" of
    // ESC [ ? 64;1;2 c, "1$r2 q" of ESC P 1$r2 q ESC \. Empty where the reply was too long to
    // keep.
    std::string body;

    friend bool operator==(const TerminalReply&, const TerminalReply&) = default;
};

}  // namespace sneer

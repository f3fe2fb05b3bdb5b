// The forms of the terminal's replies, one table, and their lookup: which control sequences and
// strings are answers to queries and not keys; and the scan for a whole reply, which allocates
// nothing and calls nothing that is not async-signal-safe, so that the guardian child reads the
// replies by the same rules as the key decoder.
#pragma once

#include <cstddef>
#include <string_view>

#include "terminal/TerminalReply.h"

namespace sneer::grammar {

struct ReplyForm {
    unsigned char introducer;  // the byte after Esc: '[' for CSI, 'P' for DCS, ']' for OSC
    // A CSI reply's private marker (the first parameter byte) and final byte; 0 for a string.
    unsigned char privateMarker;
    unsigned char final;
    ReplyKind kind;
};

// The reply form of a CSI sequence whose parameters open with privateMarker, or nullptr when no
// reply has that form; its final byte must still match.
const ReplyForm* CsiReplyForm(unsigned char privateMarker);
// The reply form of a string opened by ESC and introducer, or nullptr.
const ReplyForm* StringReplyForm(unsigned char introducer);

// How the string (OSC or DCS) that bytes open with ESC and its introducer ends: by BEL or by
// ESC \ (Ended, its body ending at bodyEnd, the whole `length` bytes long), broken by another
// Esc at bodyEnd (Broken), or not yet (Open).
struct StringEnd {
    enum class Kind : unsigned char { Open, Ended, Broken };
    Kind kind = Kind::Open;
    std::size_t bodyEnd = 0;
    std::size_t length = 0;
};
StringEnd FindStringEnd(std::string_view bytes);

// A reply whole at the front of bytes: its kind, its body (as TerminalReply's) and its length;
// `whole` false where bytes do not begin with one, or with only part of one.
struct ReplyAtFront {
    bool whole = false;
    ReplyKind kind = ReplyKind::DeviceAttributes;
    std::string_view body;
    std::size_t length = 0;
};
ReplyAtFront ScanReply(std::string_view bytes);

}  // namespace sneer::grammar

// The forms of the terminal's replies, one table, and their lookup: which control sequences and
// strings are answers to queries and not keys.
#pragma once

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

}  // namespace sneer::grammar

// Turns the bytes a terminal sends into PC key texts: one character for a key that produces one,
// code 0 and the PC scan code for a key that does not; the terminal's replies to queries among
// them are set aside, never keys. It keeps what the grammar cannot yet
// decide: the bytes of an incomplete sequence, the timeout that settles it, and the skipping of
// one too long to keep. Pure: fed bytes and the time they arrived, it does no I/O.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/KeyPress.h"
#include "console/Time.h"
#include "terminal/Charset.h"
#include "terminal/KeyGrammar.h"
#include "terminal/ReplyForms.h"
#include "terminal/TerminalReply.h"

namespace sneer {

// How long a lone Esc waits for the rest of a sequence before it counts as the Esc key. The whole
// sequence must arrive within this time of its first byte; what is still incomplete then settles.
inline constexpr Nanos kEscTimeout = std::chrono::milliseconds(30);

// While an answer to the program's own query is owed, a sequence begun (a lone Esc too) waits
// this long after its last byte for the rest: a slow link splits an answer with gaps longer than
// a lone Esc's wait, and each part would otherwise be typed (the 'q' of a style answer quits).
// An answer is owed only for a round trip, so Esc and the cursor keys wait this long only then.
inline constexpr Nanos kSplitReplyTimeout = std::chrono::milliseconds(250);

// The most bytes of one sequence the decoder keeps. A longer one cannot be a key: the rest of it
// is skipped to its end without being kept, so a garbage stream costs no memory.
inline constexpr std::size_t kMaxSequenceBytes = 32;

class KeyDecoder {
public:
    // Decodes bytes that arrived at now and returns the keys completed, oldest first. A
    // sequence whose deadline() has passed by now settles first, so bytes that come after the
    // pause start afresh. Feeding no bytes once deadline() has passed settles what is pending:
    // a lone Esc becomes the Esc key, an incomplete sequence is dropped.
    std::vector<KeyPress> feed(std::string_view bytes, Nanos now);

    // What typed bytes from 128 up stand for (UTF-8 until told otherwise). Characters that code
    // page 437 lacks type nothing.
    void setCharset(const Charset& typed);

    // The instant at which feed must be called again to settle a pending sequence, or kNever.
    Nanos deadline() const;

    // Teaches the decoder one more byte sequence (a key string terminfo names) and its key text;
    // the longest sequence that matches wins, and on a tie the taught one. Sequences that are
    // empty or kMaxSequenceBytes long or longer, and key texts that are neither one character
    // nor code 0 and a scan code, are ignored.
    void addSequence(std::string_view bytes, std::string keyText);

    // Answers are owed to sequences that begin before until (Nanos::min(): none): they wait
    // kSplitReplyTimeout for their rest, not kEscTimeout.
    void setAnswersOwedUntil(Nanos until) { owedUntil_ = until; }

    // The bytes kept of a sequence not yet complete; never more than kMaxSequenceBytes.
    std::size_t pendingSize() const { return pending_.size(); }

    // The terminal's replies decoded so far and not yet taken, oldest first; feed gives none of
    // them as keys. A device attributes answer too long to keep comes with an empty body.
    std::vector<TerminalReply> takeReplies() { return std::exchange(replies_, {}); }

private:
    void takeByte(unsigned char byte, Nanos now, std::vector<KeyPress>& keys);
    // Skips one byte of an overlong sequence; false when the byte ends the skip without being
    // part of it, so it must be decoded afresh.
    bool skipByte(unsigned char byte, Nanos now);
    // Takes the complete keys off the front of pending_.
    void drain(std::vector<KeyPress>& keys);
    // Takes one token off the front of pending_; false when it may still grow. With atEnd no
    // more bytes will join it, so it always takes one.
    bool takeToken(bool atEnd, std::vector<KeyPress>& keys);
    // Settles every sequence whose deadline has passed by now.
    void settle(Nanos now, std::vector<KeyPress>& keys);
    // When what is pending settles: kEscTimeout after its first byte, or while an answer is
    // owed kSplitReplyTimeout after its last.
    Nanos pendingDeadline() const;
    // When the skip of an overlong sequence ends without its end: a pause as long as a pending
    // sequence's after the last byte skipped, so a long string is taken out whole.
    Nanos skipDeadline() const;

    std::string pending_;          // the bytes of a sequence not yet complete
    std::vector<Nanos> arrivals_;  // when each byte of pending_ arrived
    // Set while the rest of an overlong sequence is skipped.
    grammar::Skip skip_ = grammar::Skip::None;
    // How pending_ is skipped should it grow too long.
    grammar::Skip pendingKind_ = grammar::Skip::ControlSequence;
    Nanos pendingSince_{};  // when the sequence being skipped began
    Nanos skipLastAt_{};    // when its last byte came
    Nanos owedUntil_ = Nanos::min();
    // The reply form of the control sequence being skipped, should its final byte match it.
    const grammar::ReplyForm* skipReply_ = nullptr;
    bool skipSawEsc_ = false;  // the last skipped byte of a string was Esc (maybe its end)
    Nanos skipEscAt_{};        // when that Esc arrived
    std::vector<std::pair<std::string, std::string>> taught_;  // addSequence's (bytes, key text)
    grammar::HighBytes high_;                                  // how bytes from 128 up read
    std::vector<TerminalReply> replies_;
};

}  // namespace sneer

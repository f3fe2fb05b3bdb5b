// A terminal reached through bytes both ways, as the POSIX terminal and the tests' scripted one
// are: it owns the key decoder that turns what the terminal sends into the PC keys the console
// queues, sets the terminal's replies aside for the edge that asked, and leaves the edge only
// the reading. What the decoder needs to know of the terminal (its key strings, its typed
// character set) goes to it here, from where the edge reads it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/KeyPress.h"
#include "console/Terminal.h"
#include "console/Time.h"
#include "terminal/KeyDecoder.h"
#include "terminal/TerminalReply.h"

namespace sneer {

class Clock;
struct Charset;

// The most input bytes one read takes, whether the console's queue has room or not.
inline constexpr std::size_t kInputReadBytes = 512;

class ByteTerminal : public Terminal {
public:
    // Reads what arrives by the deadline and decodes it; wakes also when a lone Esc settles, so
    // that it comes as the Esc key on time.
    void readKeys(Nanos deadline, std::vector<KeyPress>& keys) final;

protected:
    explicit ByteTerminal(Clock& clock) : clock_(clock) {}

    // What the terminal's typed bytes from 128 up stand for (UTF-8 until told otherwise).
    void setTypedCharset(const Charset& typed) { decoder_.setCharset(typed); }
    // One more byte sequence for a key, e.g. a key string terminfo names.
    void addKeySequence(std::string_view bytes, std::string keyText) {
        decoder_.addSequence(bytes, std::move(keyText));
    }

    // Answers to the edge's own query are owed to what begins before until (Nanos::min():
    // none), so a sequence then waits for its rest as a split answer needs (kSplitReplyTimeout).
    void answersOwedUntil(Nanos until) { decoder_.setAnswersOwedUntil(until); }

    // Blocks until input arrives or the deadline passes (kNever: no deadline) and appends at most
    // maxBytes bytes (at least 1) to bytes. Returns at once when bytes are already pending.
    // Throws ConsoleClosed on end of input or a terminating signal. While the terminal cannot
    // show what the last frame holds, it holds instead: the game stands still, deadline or not,
    // until the screen can be seen again, and then returns.
    virtual void readBytes(Nanos deadline, std::size_t maxBytes, std::string& bytes) = 0;

    // A reply to one of the terminal's own queries, found in what readBytes gave and taken out
    // of it: none reaches the console.
    virtual void replied(const TerminalReply& reply) = 0;

    // Decodes bytes read outside readKeys (the answers awaited at the end, say): their replies
    // go to replied, their keys are dropped.
    void decodeForReplies(std::string_view bytes);

private:
    Clock& clock_;
    KeyDecoder decoder_;
};

}  // namespace sneer

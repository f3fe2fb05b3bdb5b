// The byte terminal's key path: a read bounded by the console's deadline and the decoder's own,
// then the decode, with the replies handed to the edge.
#include "terminal/ByteTerminal.h"

#include <algorithm>
#include <utility>

#include "console/Clock.h"

namespace sneer {

void ByteTerminal::readKeys(Nanos deadline, std::vector<KeyPress>& keys) {
    for (;;) {
        const Nanos heldBefore = timeHeld();
        const Nanos wake = std::min(deadline, decoder_.deadline());
        std::string bytes;
        readBytes(wake, kInputReadBytes, bytes);
        const std::size_t before = keys.size();
        // Fed even without bytes: once its deadline has passed, that settles a lone Esc.
        for (KeyPress& key : decoder_.feed(bytes, clock_.now())) keys.push_back(std::move(key));
        for (const TerminalReply& reply : decoder_.takeReplies()) replied(reply);
        // Only a wake for the decoder alone that brought nothing sleeps on: whatever else came
        // (bytes, a hold, the deadline) goes back to the console, which draws and waits again.
        if (keys.size() > before || !bytes.empty() || timeHeld() != heldBefore) return;
        if (wake == deadline || clock_.now() >= deadline) return;
    }
}

void ByteTerminal::decodeForReplies(std::string_view bytes) {
    decoder_.feed(bytes, clock_.now());
    for (const TerminalReply& reply : decoder_.takeReplies()) replied(reply);
}

}  // namespace sneer

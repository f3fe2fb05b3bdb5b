// Where a cut in held input may fall.
#include "terminal/HeldInput.h"

#include "terminal/KeyDecoder.h"
#include "terminal/ReplyForms.h"

namespace sneer {

std::size_t WholeKeysEnd(std::string_view bytes) {
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    std::size_t end = bytes.size();
    std::size_t lead = end;  // back over the continuation bytes at the end
    while (lead > 0 && end - lead < 3 && (at(lead - 1) & 0xC0) == 0x80) --lead;
    // The lead's length is not checked, so a whole character at the end goes too: C3 A9 alone
    // gives 0.
    if (lead > 0 && at(lead - 1) >= 0xC0) {
        end = lead - 1;
    } else {
        end = lead;
    }
    const std::size_t esc = bytes.substr(0, end).find_last_of('\x1b');
    // Without an Esc, esc + 1 wraps to 0, and bytes[0] is read only when end is 1; the npos test
    // below then leaves end as it is.
    const bool stringEnd = end - esc == 2 && bytes[esc + 1] == '\\';
    if (esc != std::string_view::npos && end - esc <= kMaxSequenceBytes && !stringEnd) end = esc;
    return end;
}

void TakeRepliesOut(std::string& bytes, std::vector<TerminalReply>& replies) {
    for (std::size_t at = bytes.find('\x1b'); at != std::string::npos;
         at = bytes.find('\x1b', at)) {
        const grammar::ReplyAtFront reply = grammar::ScanReply(std::string_view(bytes).substr(at));
        if (!reply.whole) {
            ++at;
            continue;
        }
        // Copied before the erase, which shifts the bytes the body may point into.
        replies.push_back({reply.kind, std::string(reply.body)});
        // at stays put, since the bytes behind have moved down to it and may begin another reply.
        bytes.erase(at, reply.length);
    }
}

}  // namespace sneer

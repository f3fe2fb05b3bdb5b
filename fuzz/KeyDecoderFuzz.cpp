// Fuzzes the key decoder with chunks of bytes at instants and checks what must hold for any
// input: pending bytes stay bounded, nothing stays unsettled past its deadline, every key text
// is one character or code 0 and a scan code, every key takes at least one byte, and the keys do
// not depend on how the bytes were split into reads.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/KeyDecoder.h"

namespace {

using sneer::KeyDecoder;
using sneer::Nanos;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "key decoder invariant broken: %s\n", what);
    std::abort();
}

void Check(bool holds, const char* what) {
    if (!holds) Fail(what);
}

// Key strings such as terminfo names, some of them overlapping the built-in forms.
void Teach(KeyDecoder& decoder) {
    decoder.AddSequence("\x1b[224z", std::string{'\0', 59});
    decoder.AddSequence("\x1b[11~", std::string{'\0', 84});
    decoder.AddSequence("\x1b[2", "x");
    decoder.AddSequence("\x1bO", "y");
    decoder.AddSequence("ab", "z");
}

struct Chunk {
    Nanos at;
    std::string_view bytes;
};

// Feeds the chunks, each whole or a byte at a time, then settles; checks the invariants after
// every feed and returns the keys.
std::vector<std::string> Run(const std::vector<Chunk>& chunks, bool teach, bool bytewise) {
    KeyDecoder decoder;
    if (teach) Teach(decoder);
    std::vector<std::string> keys;
    std::size_t bytesFed = 0;
    auto feed = [&](std::string_view bytes, Nanos now) {
        for (std::string& key : decoder.Feed(bytes, now)) {
            Check(key.size() == 1 || (key.size() == 2 && key[0] == '\0'),
                  "key text of a bad shape");
            keys.push_back(std::move(key));
        }
        bytesFed += bytes.size();
        Check(keys.size() <= bytesFed, "more keys than bytes");
        Check(decoder.pendingSize() <= sneer::kMaxSequenceBytes, "pending bytes beyond the bound");
        Check(decoder.deadline() > now, "a sequence left unsettled past its deadline");
    };
    Nanos last{};
    for (const Chunk& chunk : chunks) {
        if (bytewise && !chunk.bytes.empty()) {
            for (std::size_t i = 0; i < chunk.bytes.size(); ++i)
                feed(chunk.bytes.substr(i, 1), chunk.at);
        } else {
            feed(chunk.bytes, chunk.at);
        }
        last = chunk.at;
    }
    feed("", last + sneer::kEscTimeout);
    Check(decoder.pendingSize() == 0, "bytes left pending after the timeout");
    Check(decoder.deadline() == sneer::kNever, "a deadline left after the timeout");
    return keys;
}

}  // namespace

// The first byte chooses whether sequences are taught; then each record is a control byte (low
// four bits: chunk length, high four: the pause before it in 4 ms steps) and the chunk's bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool teach = data[0] & 1;
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::vector<Chunk> chunks;
    Nanos now = std::chrono::seconds(1);
    while (!rest.empty()) {
        const auto control = static_cast<unsigned char>(rest[0]);
        rest.remove_prefix(1);
        std::size_t length = std::min<std::size_t>(control & 0x0f, rest.size());
        now += std::chrono::milliseconds(4 * (control >> 4));
        chunks.push_back({now, rest.substr(0, length)});
        rest.remove_prefix(length);
    }
    std::vector<std::string> whole = Run(chunks, teach, false);
    std::vector<std::string> bytewise = Run(chunks, teach, true);
    Check(whole == bytewise, "keys depend on how the bytes were split");
    return 0;
}

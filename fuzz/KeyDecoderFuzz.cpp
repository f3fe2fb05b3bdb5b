// Fuzzes the key decoder with chunks of bytes at instants and checks what must hold for any
// input, with bytes from 128 up read as UTF-8 or as ISO-8859-1: pending bytes stay bounded,
// nothing stays unsettled past its deadline, every key text (and the key after an Esc) is one
// character or code 0 and a scan code, every key takes at least one byte, and the keys do not
// depend on how the bytes were split into reads.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/KeyDecoder.h"
#include "tests/support/Latin1.h"

namespace {

using sneer::KeyDecoder;
using sneer::KeyPress;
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
    decoder.addSequence("\x1b[224z", std::string{'\0', 59});
    decoder.addSequence("\x1b[11~", std::string{'\0', 84});
    decoder.addSequence("\x1b[2", "x");
    decoder.addSequence("\x1bO", "y");
    decoder.addSequence("ab", "z");
}

struct Chunk {
    Nanos at;
    std::string_view bytes;
};

bool IsKeyText(const std::string& text) {
    return text.size() == 1 || (text.size() == 2 && text[0] == '\0');
}

// Feeds the chunks, each whole or a byte at a time, then settles; checks the invariants after
// every feed and returns the keys.
std::vector<KeyPress> Run(const std::vector<Chunk>& chunks, bool teach, bool latin1,
                          bool bytewise) {
    KeyDecoder decoder;
    if (teach) Teach(decoder);
    if (latin1) decoder.setCharset(sneer::testing::Latin1Charset());
    std::vector<KeyPress> keys;
    std::size_t bytesFed = 0;
    auto feed = [&](std::string_view bytes, Nanos now) {
        for (KeyPress& key : decoder.feed(bytes, now)) {
            Check(IsKeyText(key.text), "key text of a bad shape");
            Check(key.afterEsc.empty() || IsKeyText(key.afterEsc),
                  "key after an Esc of a bad shape");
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

// The first byte chooses whether sequences are taught (bit 0) and whether bytes from 128 up are
// ISO-8859-1 (bit 1); then each record is a control byte (low
// four bits: chunk length, high four: the pause before it in 4 ms steps) and the chunk's bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool teach = data[0] & 1;
    const bool latin1 = data[0] & 2;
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
    std::vector<KeyPress> whole = Run(chunks, teach, latin1, false);
    std::vector<KeyPress> bytewise = Run(chunks, teach, latin1, true);
    Check(whole == bytewise, "keys depend on how the bytes were split");
    return 0;
}

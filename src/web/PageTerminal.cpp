// The page's terminal, through the functions of Module.page: write(bytes), palette(colours),
// gameKey(name, text), pendingKeys(), takeKeys(room) and waitForKeys(timeoutMs), the last of
// which returns a promise, and readingLine(reading), told whenever line input begins or ends.
#include "web/PageTerminal.h"

#include <emscripten.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "console/Screen.h"
#include "terminal/PcPalette.h"
#include "web/PageKeys.h"

// clang-format off
EM_JS(void, PageWrite, (const char* bytes, int size), {
    Module.page.write(HEAPU8.slice(bytes, bytes + size));
});
// The theme's sixteen colours, in the terminal's colour order, as 0xRRGGBB.
EM_JS(void, PagePalette, (const int* colours), {
    const hex = (i) => '#' + HEAP32[(colours >> 2) + i].toString(16).padStart(6, '0');
    Module.page.palette(Array.from({length: 16}, (_, i) => hex(i)));
});
// One key the game reads: its DOM key name and its PC key text, of one or two characters.
EM_JS(void, PageGameKey, (const char* name, int first, int second), {
    Module.page.gameKey(UTF8ToString(name),
                        second < 0 ? String.fromCharCode(first)
                                   : String.fromCharCode(first, second));
});
EM_JS(int, PagePendingKeys, (), {
    return Module.page.pendingKeys();
});
// Takes at most room keys, oldest first, each as two code points (the second 0xFFFFFFFF for a
// key of one character) into codes; returns how many keys.
EM_JS(int, PageTakeKeys, (std::uint32_t* codes, int room), {
    const keys = Module.page.takeKeys(room);
    keys.forEach((text, i) => {
        const first = text.codePointAt(0);
        const rest = text.slice(first > 0xFFFF ? 2 : 1);
        HEAPU32[(codes >> 2) + 2 * i] = first;
        HEAPU32[(codes >> 2) + 2 * i + 1] = rest.length === 0 ? 0xFFFFFFFF
                                          : rest.length === 1 ? rest.charCodeAt(0) : 0xFFFFFFFE;
    });
    return keys.length;
});
// The typing cursor shows only while a line is read, so its showing and hiding tell the page
// when to open a phone's keyboard.
EM_JS(void, PageReadingLine, (int reading), {
    Module.page.readingLine(reading !== 0);
});
// Returns to the page until a key arrives or timeoutMs has passed (below 0: no timeout).
EM_ASYNC_JS(void, PageWaitForKeys, (double timeoutMs), {
    await Module.page.waitForKeys(timeoutMs);
});
// clang-format on

namespace sneer {

TerminalCaps PageTerminalCaps() {
    TerminalCaps caps;
    caps.colours = 16;
    caps.charset = Charset{};
    caps.typedCharset = Charset{};
    caps.lastColumnWraps = false;
    caps.cursor.underline = "\x1b[4 q";
    caps.cursor.block = "\x1b[2 q";
    caps.cursor.shapeReset = "\x1b[0 q";
    return caps;
}

PageTerminal::PageTerminal(Clock& clock) : clock_(clock), renderer_(PageTerminalCaps()) {
    int colours[16];
    for (int ansi = 0; ansi < 16; ++ansi) {
        const Rgb rgb = PcRgb(kAnsiOfPc[static_cast<std::size_t>(ansi & 7)] + (ansi & 8));
        colours[ansi] = rgb.red << 16 | rgb.green << 8 | rgb.blue;
    }
    PagePalette(colours);
    for (const PageKey& key : PageKeys()) {
        const int first = static_cast<unsigned char>(key.text[0]);
        const int second = key.text.size() > 1 ? static_cast<unsigned char>(key.text[1]) : -1;
        PageGameKey(key.domKey, first, second);
    }
}

void PageTerminal::present(const Screen& screen, bool blinkOn) {
    const std::string bytes = renderer_.frame(screen, blinkOn, kPageRows, kPageColumns);
    if (!bytes.empty()) PageWrite(bytes.data(), static_cast<int>(bytes.size()));
    const bool reading = screen.cursorShape != CursorShape::Hidden;
    if (reading != readingLine_) {
        readingLine_ = reading;
        PageReadingLine(reading ? 1 : 0);
    }
}

void PageTerminal::readKeys(Nanos deadline, std::vector<KeyPress>& keys) {
    if (PagePendingKeys() == 0) {
        double timeoutMs = -1;
        if (deadline != kNever) {
            const Nanos left = deadline - clock_.now();
            if (left <= Nanos::zero()) return;
            // Rounded up, so that the page never wakes the game before its deadline.
            timeoutMs = std::ceil(std::chrono::duration<double, std::milli>(left).count());
        }
        PageWaitForKeys(timeoutMs);
    }
    // All that is pending, a batch at a time: the console keeps what its queue has room for.
    constexpr int kKeysPerTake = 64;
    std::uint32_t codes[2 * kKeysPerTake];
    for (int taken = kKeysPerTake; taken == kKeysPerTake;) {
        taken = PageTakeKeys(codes, kKeysPerTake);
        for (int i = 0; i < taken; ++i) {
            std::string text = PageKeyText(codes[2 * i], codes[2 * i + 1]);
            if (!text.empty()) keys.push_back({std::move(text), {}});
        }
    }
}

void PageTerminal::bell() {
    static constexpr char kBell[] = "\a";
    PageWrite(kBell, 1);
}

void PageTerminal::finish(const Screen& screen) {
    // The frame before the end, in a statement of its own: the operands of + may be evaluated in
    // either order.
    std::string bytes = renderer_.frame(screen, true, kPageRows, kPageColumns);
    bytes += renderer_.finish(screen);
    PageWrite(bytes.data(), static_cast<int>(bytes.size()));
}

}  // namespace sneer

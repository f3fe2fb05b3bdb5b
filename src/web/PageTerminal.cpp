// The page's terminal, through the functions of Module.page: write(bytes), pendingInput(),
// takeInput(max) and waitForInput(timeoutMs), the last of which returns a promise, and
// readingLine(reading), told whenever line input begins or ends.
#include "web/PageTerminal.h"

#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "console/Screen.h"

// clang-format off
EM_JS(void, PageWrite, (const char* bytes, int size), {
    Module.page.write(HEAPU8.slice(bytes, bytes + size));
});
EM_JS(int, PagePendingInput, (), {
    return Module.page.pendingInput();
});
// Copies at most room bytes of the typed input to buffer; returns how many.
EM_JS(int, PageTakeInput, (char* buffer, int room), {
    const bytes = Module.page.takeInput(room);
    HEAPU8.set(bytes, buffer);
    return bytes.length;
});
// The typing cursor shows only while a line is read, so its showing and hiding tell the page
// when to open a phone's keyboard.
EM_JS(void, PageReadingLine, (int reading), {
    Module.page.readingLine(reading !== 0);
});
// Returns to the page until a key arrives or timeoutMs has passed (below 0: no timeout).
EM_ASYNC_JS(void, PageWaitForInput, (double timeoutMs), {
    await Module.page.waitForInput(timeoutMs);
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

PageTerminal::PageTerminal(Clock& clock) : clock_(clock), renderer_(PageTerminalCaps()) {}

void PageTerminal::present(const Screen& screen, bool blinkOn) {
    const std::string bytes = renderer_.frame(screen, blinkOn, kPageRows, kPageColumns);
    if (!bytes.empty()) PageWrite(bytes.data(), static_cast<int>(bytes.size()));
    const bool reading = screen.cursorShape != CursorShape::Hidden;
    if (reading != readingLine_) {
        readingLine_ = reading;
        PageReadingLine(reading ? 1 : 0);
    }
}

void PageTerminal::readInput(Nanos deadline, std::size_t maxBytes, std::string& bytes) {
    if (PagePendingInput() == 0) {
        double timeoutMs = -1;
        if (deadline != kNever) {
            const Nanos left = deadline - clock_.now();
            if (left <= Nanos::zero()) return;
            // Rounded up, so that the page never wakes the game before its deadline.
            timeoutMs = std::ceil(std::chrono::duration<double, std::milli>(left).count());
        }
        PageWaitForInput(timeoutMs);
    }
    if (maxBytes == 0) return;
    std::string buffer(std::min<std::size_t>(maxBytes, 4096), '\0');
    const int taken = PageTakeInput(buffer.data(), static_cast<int>(buffer.size()));
    bytes.append(buffer.data(), static_cast<std::size_t>(taken));
}

void PageTerminal::bell() {
    static constexpr char kBell[] = "\a";
    PageWrite(kBell, 1);
}

void PageTerminal::finish(const Screen& screen) {
    const std::string bytes =
        renderer_.frame(screen, true, kPageRows, kPageColumns) + renderer_.finish(screen);
    PageWrite(bytes.data(), static_cast<int>(bytes.size()));
}

}  // namespace sneer

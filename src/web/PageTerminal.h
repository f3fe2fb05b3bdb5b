// The page's terminal: the renderer's bytes written to the page's xterm.js, which only draws; the
// keys come from the page as PC key texts, made of the browser's key and text events with no
// escape bytes between. A wait hands control back to the page (Asyncify) until a key arrives or
// the deadline passes, so the tab does nothing while the game waits.
#pragma once

#include <vector>

#include "console/Clock.h"
#include "console/KeyPress.h"
#include "console/Terminal.h"
#include "terminal/Renderer.h"
#include "terminal/TerminalCaps.h"

namespace sneer {

// The page's terminal is always 80 x 25, scaled to the window rather than resized by it.
inline constexpr int kPageRows = 25;
inline constexpr int kPageColumns = 80;

// What the page's xterm.js can do: 16 colours, UTF-8, a pending wrap at the last column, and the
// cursor shapes of DECSCUSR. Its cursor colour follows the theme, so none is set.
TerminalCaps PageTerminalCaps();

class PageTerminal final : public Terminal {
public:
    // Hands the page the PC palette for its theme and the table of the keys without a
    // character that the game reads.
    explicit PageTerminal(Clock& clock);

    void present(const Screen& screen, bool blinkOn) override;
    void readKeys(Nanos deadline, std::vector<KeyPress>& keys) override;
    void bell() override;
    void finish(const Screen& screen) override;

private:
    Clock& clock_;
    Renderer renderer_;
    bool readingLine_ = false;  // as the page was last told
};

}  // namespace sneer

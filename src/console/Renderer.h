// Turns the screen model into the bytes that show it on a terminal: only the cells that changed
// since the last frame, with colours mapped to what the terminal has and glyphs mapped from code
// page 437. Pure: it writes nothing itself, so libvterm tests can check what it sends.
// Coordinates: screen rows and columns of the model; terminal rows and columns where the
// terminal is meant (a 40-column screen takes two terminal columns per cell).
#pragma once

#include <string>

#include "console/Screen.h"

namespace sneer {

// What the terminal can do, as terminfo and the locale tell it.
struct TerminalCaps {
    int colours = 8;            // 8: bright foregrounds as bold; 16 or more: SGR 90..97
    bool utf8 = true;           // false: the ASCII fallback glyphs
    bool cursorShapes = false;  // DECSCUSR is understood
};

class Renderer {
public:
    explicit Renderer(TerminalCaps caps);

    // The bytes that take the terminal from the last frame to this one; empty when nothing
    // changed. terminalRows and terminalColumns give the terminal's size: what does not fit is
    // not drawn, and a terminal smaller than the screen gets a one-line notice.
    std::string frame(const Screen& screen, bool blinkOn, int terminalRows, int terminalColumns);

    // Forgets what the terminal shows, so the next frame is drawn in full (resize, resume).
    void invalidate();

    // The bytes that leave the terminal as EndProgram leaves it: attributes reset, cursor shown
    // at the screen's cursor in the terminal's own shape.
    std::string finish(const Screen& screen);

private:
    TerminalCaps caps_;
    Screen shown_;        // what the terminal shows now
    bool valid_ = false;  // false: shown_ is unknown
    // Further drawing state is the implementer's.
};

}  // namespace sneer

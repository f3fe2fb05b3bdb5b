// A renderer drawing into a libvterm terminal, for checking frames as a user sees them.
// Coordinates: screen rows/columns for Put; terminal rows/columns for the VtermScreen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "terminal/Renderer.h"
#include "tests/support/Latin1.h"
#include "tests/support/VtermScreen.h"

namespace sneer::testing {

// cursorShapes: DECSCUSR's steady shapes, with 0 as the reset, as a VTE terminal has them.
inline TerminalCaps Caps(int colours, bool utf8 = true, bool cursorShapes = true) {
    TerminalCaps caps;
    caps.colours = colours;
    caps.charset.utf8 = utf8;
    if (cursorShapes) {
        caps.cursor.underline = "\x1b[4 q";
        caps.cursor.block = "\x1b[2 q";
        caps.cursor.shapeReset = "\x1b[0 q";
    }
    return caps;
}

// A screen of spaces, light grey on black, as the console starts.
inline Screen BlankScreen(int columns = 80) {
    Screen screen;
    screen.columns = columns;
    return screen;
}

// Writes text into the screen model at (row, column) in the given colours.
inline void Put(Screen& screen, int row, int column, std::string_view text, int fg = 7, int bg = 0,
                bool blink = false) {
    for (char ch : text) {
        screen.at(row, column++) =
            Cell{static_cast<std::uint8_t>(ch), static_cast<std::uint8_t>(fg),
                 static_cast<std::uint8_t>(bg), blink};
    }
}

struct RendererRig {
    explicit RendererRig(TerminalCaps caps = Caps(16), int rows = 25, int columns = 80)
        : renderer(caps), terminal(rows, columns) {}

    // Renders a frame for the rig's terminal size, feeds it to the terminal and returns the bytes.
    std::string show(const Screen& screen, bool blinkOn = true) {
        std::string bytes = renderer.frame(screen, blinkOn, terminal.rows(), terminal.columns());
        terminal.feed(latin1Terminal ? Latin1ToUtf8(bytes) : bytes);
        return bytes;
    }

    Renderer renderer;
    VtermScreen terminal;
    bool latin1Terminal = false;  // the terminal reads the bytes as ISO-8859-1
};

}  // namespace sneer::testing

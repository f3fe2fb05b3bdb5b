// A renderer drawing into a libvterm terminal, for checking frames as a user sees them.
// Coordinates: screen rows/columns for Put; terminal rows/columns for the VtermScreen.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Renderer.h"
#include "tests/support/VtermScreen.h"

namespace sneer::testing {

inline TerminalCaps Caps(int colours, bool utf8 = true, bool cursorShapes = true) {
    TerminalCaps caps;
    caps.colours = colours;
    caps.utf8 = utf8;
    caps.cursorShapes = cursorShapes;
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
        terminal.feed(bytes);
        return bytes;
    }

    Renderer renderer;
    VtermScreen terminal;
};

}  // namespace sneer::testing

// What the renderer needs to know of the terminal: its colours, character set, how its last
// column wraps and the strings that hide, show, shape and colour its cursor. Each edge fills it
// once at start-up for the terminal it draws on.
#pragma once

#include <array>
#include <string>

#include "terminal/Charset.h"

namespace sneer {

struct CursorControl {
    std::string hide = "\x1b[?25l";
    std::string show = "\x1b[?25h";
    // The entry names a way to hide the cursor (civis). Without one the hide above is still
    // sent, and the hidden cursor is also parked where it shows least, for a terminal that
    // ignores it.
    bool hideable = true;
    // The two shapes of the line editor; both empty where the terminal's shape is left alone.
    std::string underline;
    std::string block;
    // Gives the terminal its own shape back; sent only when a shape was set.
    std::string shapeReset;
    // shapeReset is the user's own setting itself, shape and blink, not a guess at it: it is
    // sent at every end. alacritty with a blinking cursor comes back steady from an end that
    // only hid and showed its cursor, until its reset is sent.
    bool resetIsTheUsers = false;
    // Showing the cursor also resets its shape (the Linux console's cnorm), so a shape is sent
    // again after every show.
    bool showResetsShape = false;
    // Sets the cursor's colour to PC colour 0..15; all empty where the colour is left alone.
    std::array<std::string, 16> colour;
    std::string colourReset;

    bool shapes() const { return !block.empty(); }
    bool colours() const { return !colour[0].empty(); }
};

struct TerminalCaps {
    int colours = 8;       // below 16: bright foregrounds as bold + 30..37; 16 or more: SGR 90..97
    Charset charset;       // what glyphs are sent in; the ASCII stand-ins for what it lacks
    Charset typedCharset;  // what the bytes typed on it are read as
    // Writing the last column moves the cursor to the next row at once (terminfo "am" without
    // "xenl"): the bottom-right cell of the terminal is then never written, as that would scroll.
    bool lastColumnWraps = false;
    CursorControl cursor;
};

}  // namespace sneer

// What the terminal on standard output can do, as terminfo and the locale tell it: the number of
// colours, the character set, cursor shapes and how its last column wraps. No coordinates.
#pragma once

#include "console/Charset.h"

namespace sneer {

struct TerminalCaps {
    int colours = 8;       // below 16: bright foregrounds as bold + 30..37; 16 or more: SGR 90..97
    Charset charset;       // what glyphs are sent in; the ASCII stand-ins for what it lacks
    Charset typedCharset;  // what the bytes typed on it are read as
    bool cursorShapes = false;  // DECSCUSR is understood
    // Writing the last column moves the cursor to the next row at once (terminfo "am" without
    // "xenl"): the bottom-right cell of the terminal is then never written, as that would scroll.
    bool lastColumnWraps = false;
};

// Asks terminfo about the terminal named by TERM on fd and the locale about its character set
// (the caller has called setlocale(LC_CTYPE, "")). Never fails and prints nothing: without TERM, or with a TERM
// that terminfo does not know, it answers for a plain ANSI terminal with 8 colours.
TerminalCaps QueryTerminalCaps(int fd);

}  // namespace sneer

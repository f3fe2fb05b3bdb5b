// SGR sequences and UTF-8 read the way tmux writes them in a capture: a character's width from
// the C.UTF-8 locale, whatever the test's own locale is.
#include "tests/support/StyledCapture.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <utility>

namespace sneer::testing {

namespace {

// Display width of a code point in a UTF-8 locale: 2 for wide characters, 0 for combining ones.
int CodePointWidth(char32_t cp) {
    // Made on the first call and kept for the rest of the process; if the system lacks this
    // locale, each character counts as one column.
    static locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (utf8 == static_cast<locale_t>(nullptr)) return 1;
    // wcwidth reads the calling thread's locale. uselocale switches this thread alone and returns
    // what was in force, which is put back after the look-up.
    locale_t previous = uselocale(utf8);
    int width = wcwidth(static_cast<wchar_t>(cp));
    uselocale(previous);
    // wcwidth gives -1 for characters it holds unprintable; as one column they still take a cell,
    // and later text keeps its place.
    return width < 0 ? 1 : width;
}

// Applies one SGR sequence's parameters to the running attributes.
void ApplySgr(std::string_view params, TermCell& attr) {
    std::vector<int> p;
    std::size_t start = 0;
    while (true) {
        std::size_t end = params.find_first_of(";:", start);
        std::string_view item =
            params.substr(start, end == std::string_view::npos ? end : end - start);
        // An empty item counts as 0, so the bare sequence ESC[m gives the list {0} and resets,
        // while "1;31" gives {1, 31}.
        p.push_back(item.empty() ? 0 : std::atoi(std::string(item).c_str()));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    // 38;5;n and 38;2;r;g;b (and the same after 48); anything else ends the sequence.
    auto extended = [&](std::size_t& i) -> TermColour {
        // i stands on the 38 or 48 and is left on the last number used, since the caller's loop
        // adds one more: in 38;5;196;1 it moves from 0 to 2, and the next code read is the 1 for
        // bold.
        if (i + 2 < p.size() && p[i + 1] == 5) {
            int index = p[i + 2];
            i += 2;
            return TermColour::Palette(index);
        }
        if (i + 4 < p.size() && p[i + 1] == 2) {
            // Red is in the high byte: 255;128;0 becomes 0xff8000.
            int rgb = (p[i + 2] << 16) | (p[i + 3] << 8) | p[i + 4];
            i += 4;
            return TermColour::Rgb(rgb);
        }
        // Skips whatever is left, so the arguments of a form not understood are not taken for
        // codes of their own, such as a 4 for underline.
        i = p.size();
        return TermColour::Default();
    };
    for (std::size_t i = 0; i < p.size(); ++i) {
        int code = p[i];
        if (code == 0) {
            attr = TermCell{};
        } else if (code == 1) {
            attr.bold = true;
        } else if (code == 2) {
            attr.dim = true;
        } else if (code == 4) {
            attr.underline = true;
        } else if (code == 5 || code == 6) {
            attr.blink = true;
        } else if (code == 7) {
            attr.reverse = true;
        } else if (code == 22) {
            // SGR has one code to end both bold and dim, so neither can be switched off alone.
            attr.bold = attr.dim = false;
        } else if (code == 24) {
            attr.underline = false;
        } else if (code == 25) {
            attr.blink = false;
        } else if (code == 27) {
            attr.reverse = false;
        } else if (code >= 30 && code <= 37) {
            attr.fg = TermColour::Palette(code - 30);
        } else if (code == 38) {
            attr.fg = extended(i);
        } else if (code == 39) {
            attr.fg = TermColour::Default();
        } else if (code >= 40 && code <= 47) {
            attr.bg = TermColour::Palette(code - 40);
        } else if (code == 48) {
            attr.bg = extended(i);
        } else if (code == 49) {
            attr.bg = TermColour::Default();
        } else if (code >= 90 && code <= 97) {
            // The bright colours follow the eight plain ones in the palette: 91 gives 9, as 31
            // gives 1.
            attr.fg = TermColour::Palette(code - 90 + 8);
        } else if (code >= 100 && code <= 107) {
            attr.bg = TermColour::Palette(code - 100 + 8);
        }
    }
}

}  // namespace

std::string Describe(const TermColour& colour) {
    switch (colour.kind) {
    case TermColour::Kind::Default: return "default";
    case TermColour::Kind::Palette: return "palette " + std::to_string(colour.value);
    case TermColour::Kind::Rgb: {
        char text[16];
        std::snprintf(text, sizeof text, "#%06x", colour.value);
        return text;
    }
    }
    return "?";
}

// Goes through the capture once, with attr, row and column as the running state. Cells the capture
// never reaches keep TermCell's defaults, and text outside the given rows and columns is dropped.
StyledScreen ParseStyledCapture(std::string_view capture, int rows, int columns) {
    StyledScreen screen;
    screen.rows = rows;
    screen.columns = columns;
    screen.cells.assign(static_cast<std::size_t>(rows),
                        std::vector<TermCell>(static_cast<std::size_t>(columns)));
    TermCell attr;  // the attributes in force; its text is unused
    int row = 0;
    int column = 0;
    auto put = [&](std::string text, int width) {
        if (width == 0) {
            // A zero-width character joins the cell just before the current column and does not
            // advance; at the start of a row there is none, and it is dropped.
            if (column > 0 && row < rows && column - 1 < columns)
                screen.cells[row][column - 1].text += text;
            return;
        }
        if (row < rows && column < columns) {
            TermCell cell = attr;
            cell.text = std::move(text);
            cell.wide = width == 2;
            screen.cells[row][column] = cell;
            if (width == 2 && column + 1 < columns) {
                // The second column takes the character's colours and attributes with an empty
                // text. In the last column there is no room for it, and only the first half is
                // stored.
                TermCell filler = attr;
                filler.text.clear();
                screen.cells[row][column + 1] = filler;
            }
        }
        // Advances even when nothing was stored, so the rest of an overlong line stays outside the
        // grid too.
        column += width;
    };
    std::size_t i = 0;
    while (i < capture.size()) {
        unsigned char byte = static_cast<unsigned char>(capture[i]);
        if (byte == '\n') {
            // attr is left alone here: colours set on one row stay in force on the next until a
            // sequence changes them.
            ++row;
            column = 0;
            ++i;
        } else if (byte == 0x1b) {
            if (i + 1 < capture.size() && capture[i + 1] == '[') {
                std::size_t end = i + 2;
                // A control sequence ends at its first byte from 0x40 to 0x7e. In ESC[1;31m that
                // is the m, and ApplySgr gets "1;31"; sequences with another final byte are
                // skipped. One cut off by the end of the capture ends the loop.
                while (end < capture.size() && !(capture[end] >= 0x40 && capture[end] <= 0x7e))
                    ++end;
                if (end < capture.size() && capture[end] == 'm')
                    ApplySgr(capture.substr(i + 2, end - i - 2), attr);
                i = end + 1;
            } else {
                i += 2;  // a two-byte escape; capture-pane -e sends none that draw
            }
        } else if (byte < 0x80) {
            put(std::string(1, static_cast<char>(byte)), byte < 0x20 ? 0 : 1);
            ++i;
        } else {
            // The lead byte gives the length, and its low bits start the code point: e2 94 80 goes
            // from 0x2 through 0x94 to 0x2500. A stray continuation byte stands alone as U+FFFD.
            int length = byte >= 0xf0 ? 4 : byte >= 0xe0 ? 3 : byte >= 0xc0 ? 2 : 1;
            char32_t cp = length == 4   ? byte & 0x07
                          : length == 3 ? byte & 0x0f
                          : length == 2 ? byte & 0x1f
                                        : 0xfffd;
            for (int k = 1; k < length && i + k < capture.size(); ++k)
                cp = (cp << 6) | (static_cast<unsigned char>(capture[i + k]) & 0x3f);
            std::string text(capture.substr(i, static_cast<std::size_t>(length)));
            put(text, CodePointWidth(cp));
            i += static_cast<std::size_t>(length);
        }
    }
    return screen;
}

}  // namespace sneer::testing

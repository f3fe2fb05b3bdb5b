// The libvterm screen read back cell by cell: its text as UTF-8, its colours as ANSI indexes
// (an RGB colour is a fault, since the game sends only indexed ones) and as the PC colours they
// stand for, the cursor, and the rows scrolled off the top.
#include "tests/support/VtermScreen.h"

#include <vterm.h>

#include <stdexcept>

namespace sneer::testing {
namespace {

// libvterm counts from 0.
VTermPos Position(int row, int column) { return VTermPos{row - 1, column - 1}; }

// The length follows the code point: 7 bits fit in one byte, 11 in two, 16 in three, and the rest
// take four. U+00E9 goes to the two-byte branch: 0xC0 | 3 gives C3 and 0x80 | 0x29 gives A9.
void AppendUtf8(std::string& out, std::uint32_t ch) {
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (ch >> 18));
        out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
}

// The default test has to come first: libvterm marks a default colour by a flag beside its type,
// so one stored as RGB would otherwise throw.
int IndexOf(const VTermColor& colour, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour))
        return -1;
    if (!VTERM_COLOR_IS_INDEXED(&colour)) throw std::logic_error("the program sent an RGB colour");
    return colour.indexed.idx;
}

// PC colour bits (blue 1, green 2, red 4) from ANSI ones (red 1, green 2, blue 4).
int PcOfAnsiBase(int ansi) { return ((ansi & 1) << 2) | (ansi & 2) | ((ansi & 4) >> 2); }

}  // namespace

int PcColourOfAnsi(int ansiIndex, bool bold) {
    // Returned before the masks, since -1 & 7 would turn the default colour into white.
    if (ansiIndex < 0) return -1;
    // The conditional takes the whole "or" as its test. ANSI 1 (red) gives 4; with bold, or as
    // ANSI 9, it gives 12.
    return PcOfAnsiBase(ansiIndex & 7) | ((ansiIndex & 8) != 0 || bold ? 8 : 0);
}

VtermScreen::VtermScreen(int rows, int columns)
    : vterm_(vterm_new(rows, columns)), screen_(nullptr), rows_(rows), columns_(columns) {
    vterm_set_utf8(vterm_, 1);
    screen_ = vterm_obtain_screen(vterm_);
    // Static because libvterm keeps the pointer it is given, not a copy of the table.
    static const VTermScreenCallbacks callbacks = {
        .damage = nullptr,
        .moverect = nullptr,
        .movecursor = nullptr,
        .settermprop = [](VTermProp prop, VTermValue* value,
                          void* user) { return onTermProp(prop, value, user); },
        .bell = nullptr,
        .resize = nullptr,
        .sb_pushline = [](int cols, const VTermScreenCell* cells,
                          void* user) { return onPushLine(cols, cells, user); },
        .sb_popline = nullptr,
    };
    // Set before the reset, so that the cursor properties the reset announces already reach
    // onTermProp. libvterm holds this pointer from here on, so the object must stay where it is.
    vterm_screen_set_callbacks(screen_, &callbacks, this);
    vterm_screen_reset(screen_, 1);
}

// Frees the screen too, which belongs to the VTerm.
VtermScreen::~VtermScreen() { vterm_free(vterm_); }

// The parameters are plain int and void pointers so that the header need not include vterm.h; user
// is the pointer given to vterm_screen_set_callbacks.
int VtermScreen::onTermProp(int prop, const void* value, void* user) {
    auto* self = static_cast<VtermScreen*>(user);
    const auto* v = static_cast<const VTermValue*>(value);
    switch (prop) {
    case VTERM_PROP_CURSORVISIBLE: self->cursorVisible_ = v->boolean != 0; break;
    case VTERM_PROP_CURSORSHAPE: self->cursorShape_ = v->number; break;
    case VTERM_PROP_CURSORBLINK: self->cursorBlink_ = v->boolean != 0; break;
    default: break;
    }
    return 1;
}

// Counts the row and lets its cells go, so scrolled text cannot be read back.
int VtermScreen::onPushLine(int, const void*, void* user) {
    ++static_cast<VtermScreen*>(user)->scrolledRows_;
    return 1;
}

// The parser's state lives in vterm_, so a sequence or character may be split between two calls.
void VtermScreen::feed(std::string_view bytes) {
    vterm_input_write(vterm_, bytes.data(), bytes.size());
    vterm_screen_flush_damage(screen_);
}

VtermCell VtermScreen::cell(int row, int column) const {
    if (row < 1 || row > rows_ || column < 1 || column > columns_)
        throw std::out_of_range("no such terminal cell");
    VTermScreenCell raw{};
    vterm_screen_get_cell(screen_, Position(row, column), &raw);
    VtermCell cell;
    // A cell may hold a base character and its combining marks; a zero ends the list when it is
    // not full.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && raw.chars[i] != 0; ++i)
        AppendUtf8(cell.text, raw.chars[i]);
    if (cell.text.empty()) cell.text = " ";
    cell.fg = IndexOf(raw.fg, true);
    cell.bg = IndexOf(raw.bg, false);
    cell.bold = raw.attrs.bold != 0;
    cell.reverse = raw.attrs.reverse != 0;
    cell.underline = raw.attrs.underline != 0;
    cell.blink = raw.attrs.blink != 0;
    return cell;
}

int VtermScreen::pcForeground(int row, int column) const {
    const VtermCell c = cell(row, column);
    return PcColourOfAnsi(c.fg, c.bold);
}

int VtermScreen::pcBackground(int row, int column) const {
    return PcColourOfAnsi(cell(row, column).bg);
}

// A blank cell gives a space, so columns keep their places, but a byte offset into the result is
// not a column once a character outside ASCII comes before it.
std::string VtermScreen::row(int row) const {
    std::string text;
    for (int column = 1; column <= columns_; ++column) text += cell(row, column).text;
    return text;
}

std::vector<std::string> VtermScreen::dump() const {
    std::vector<std::string> rows;
    for (int r = 1; r <= rows_; ++r) rows.push_back(row(r));
    return rows;
}

std::string VtermScreen::block(int firstRow, int lastRow) const {
    std::string block;
    for (int r = firstRow; r <= lastRow; ++r) {
        std::string text = row(r);
        // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is
        // erased.
        text.erase(text.find_last_not_of(' ') + 1);
        if (r > firstRow) block += '\n';
        block += text;
    }
    return block;
}

std::string VtermScreen::picture() const {
    std::string picture;
    for (int r = 1; r <= rows_; ++r) {
        // Pads one-digit numbers so that the bars line up with those of rows 10 to 99.
        if (r < 10) picture += ' ';
        picture += std::to_string(r) + " |" + row(r) + "|\n";
    }
    return picture;
}

int VtermScreen::cursorRow() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
    return pos.row + 1;
}

int VtermScreen::cursorColumn() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
    return pos.col + 1;
}

}  // namespace sneer::testing

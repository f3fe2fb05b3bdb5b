// Fuzz target: the text console fed a random run of its operations (widths, colours, cursor
// moves, texts, numbers, keys, tones, waits). After every operation the screen must be sane:
// width 40 or 80, the cursor on rows 1..25 and columns 1..columns + 1, every cell's colours a
// foreground 0..15 and a background 0..7. The characters, the cursor and (while no colour out
// of range was asked for) the colours must also match a plain model of the writing rule kept
// here, and every number text must have the PC form.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/NumberText.h"
#include "console/Screen.h"
#include "console/TextConsole.h"
#include "tests/support/ConsoleRig.h"
#include "tests/support/ScreenDump.h"

namespace {

using sneer::Cell;
using sneer::kScreenRows;
using sneer::kScrollRows;
using sneer::Screen;

// Takes bytes off the front of the input; reads past the end give zeros.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool done() const { return pos_ >= size_; }
    std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    int below(int n) { return byte() % n; }
    std::int64_t int64() {
        std::uint64_t value = 0;
        for (int i = 0; i < 8; ++i) value = value << 8 | byte();
        return static_cast<std::int64_t>(value);
    }
    std::string text(std::size_t maxLength) {
        std::size_t length = byte() % (maxLength + 1);
        std::string out;
        while (out.size() < length && !done()) out += static_cast<char>(byte());
        return out;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

[[noreturn]] void Fail(const std::string& what, const Screen& screen) {
    std::fprintf(stderr, "broken invariant: %s\ncursor (%d, %d), %d columns\n", what.c_str(),
                 screen.cursorRow, screen.cursorColumn, screen.columns);
    for (int row = 1; row <= kScreenRows; ++row)
        std::fprintf(stderr, "%2d|%s|\n", row, sneer::testing::Row(screen, row).c_str());
    std::abort();
}

// The number text written out by hand from its rule: sign position, up to 7 digits in full, from
// 8 digits on 7 significant digits rounded on the eighth, trailing zeros dropped, "E+" and two
// exponent digits.
std::string ModelNumberText(long long value) {
    std::string sign = value < 0 ? "-" : " ";
    unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                             : static_cast<unsigned long long>(value);
    std::string digits = std::to_string(magnitude);
    if (digits.size() <= 7) return sign + digits;
    int exponent = static_cast<int>(digits.size()) - 1;
    long kept = std::stol(digits.substr(0, 7));
    if (digits[7] >= '5') ++kept;
    if (kept == 10000000) {
        kept = 1000000;
        ++exponent;
    }
    std::string mantissa = std::to_string(kept);
    while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
    std::string text = sign + mantissa.substr(0, 1);
    if (mantissa.size() > 1) text += "." + mantissa.substr(1);
    char exponentText[8];
    std::snprintf(exponentText, sizeof exponentText, "E+%02d", exponent);
    return text + exponentText;
}

// The writing rule of the PC text screen, as plainly as it can be put.
struct ModelConsole {
    Screen screen;
    int foreground = 7;
    int background = 0;
    bool ended = false;

    Cell blank() const {
        return Cell{' ', static_cast<std::uint8_t>(foreground % 16),
                    static_cast<std::uint8_t>(background % 8), foreground >= 16};
    }
    void setWidth(int columns) {
        if (columns == screen.columns) return;
        screen.columns = columns;
        foreground = 7;
        background = 0;
        for (auto& row : screen.cells) row.fill(Cell{});
        screen.cursorRow = screen.cursorColumn = 1;
    }
    void clear() {
        for (auto& row : screen.cells) row.fill(blank());
        screen.cursorRow = screen.cursorColumn = 1;
    }
    void lineBreak() {
        screen.cursorColumn = 1;
        if (screen.cursorRow < kScrollRows) {
            ++screen.cursorRow;
            return;
        }
        for (int row = 1; row < kScrollRows; ++row) screen.cells[row - 1] = screen.cells[row];
        screen.cells[kScrollRows - 1].fill(blank());
        screen.cursorRow = kScrollRows;
    }
    void write(const std::string& text) {
        long cellsLeft = screen.columns - screen.cursorColumn + 1;
        if (static_cast<long>(text.size()) > cellsLeft && screen.cursorColumn != 1) lineBreak();
        for (char ch : text) {
            if (screen.cursorColumn == screen.columns + 1) lineBreak();
            Cell cell = blank();
            cell.ch = static_cast<std::uint8_t>(ch);
            screen.at(screen.cursorRow, screen.cursorColumn++) = cell;
        }
    }
};

void CheckSane(const Screen& screen) {
    if (screen.columns != 40 && screen.columns != 80) Fail("width is neither 40 nor 80", screen);
    if (screen.cursorRow < 1 || screen.cursorRow > kScreenRows)
        Fail("cursor row off the screen", screen);
    if (screen.cursorColumn < 1 || screen.cursorColumn > screen.columns + 1)
        Fail("cursor column off the screen", screen);
    for (int row = 1; row <= kScreenRows; ++row)
        for (int column = 1; column <= screen.columns; ++column) {
            const Cell& cell = screen.at(row, column);
            if (cell.fg > 15 || cell.bg > 7) Fail("cell colour out of range", screen);
        }
}

void CheckMatches(const Screen& screen, const ModelConsole& model, bool coloursKnown) {
    if (screen.columns != model.screen.columns) Fail("width differs from the model", screen);
    if (screen.cursorRow != model.screen.cursorRow ||
        screen.cursorColumn != model.screen.cursorColumn)
        Fail("cursor differs from the model, which has (" + std::to_string(model.screen.cursorRow) +
                 ", " + std::to_string(model.screen.cursorColumn) + ")",
             screen);
    for (int row = 1; row <= kScreenRows; ++row)
        for (int column = 1; column <= screen.columns; ++column) {
            const Cell& got = screen.at(row, column);
            const Cell& want = model.screen.at(row, column);
            if (got.ch == want.ch && (!coloursKnown || got == want)) continue;
            Fail(std::string(got.ch != want.ch ? "character" : "colours") +
                     " differ from the model at (" + std::to_string(row) + ", " +
                     std::to_string(column) + ")",
                 screen);
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sneer::testing::ConsoleRig rig;
    sneer::TextConsole& console = rig.console;
    ModelConsole model;
    bool coloursKnown = true;
    Reader in(data, size);

    for (int operations = 0; !in.done() && operations < 4000; ++operations) {
        switch (in.below(16)) {
        case 0: {
            int columns = in.below(2) ? 40 : 80;
            console.SetTextWidth(columns);
            if (!model.ended) model.setWidth(columns);
            break;
        }
        case 1:
        case 2: {
            int foreground = in.below(32);
            int background = in.below(16);
            console.SetColour(foreground, background);
            model.foreground = foreground;
            model.background = background;
            break;
        }
        case 3: {
            // The walls from the 17th level start on ask for colours past the ranges; what they
            // show is the console's choice, but cells must stay within 16 and 8 colours.
            int level = static_cast<int>(in.int64() % 100000);
            console.SetColour(level, level - 1);
            coloursKnown = false;
            break;
        }
        case 4:
            console.ClearScreen();
            if (!model.ended) model.clear();
            break;
        case 5:
        case 6: {
            int row = in.below(kScreenRows) + 1;
            int column = in.below(model.screen.columns) + 1;
            console.MoveCursor(row, column);
            if (!model.ended) {
                model.screen.cursorRow = row;
                model.screen.cursorColumn = column;
            }
            break;
        }
        case 7:
        case 8: {
            std::string text = in.text(in.below(4) ? 12 : 200);
            console.PrintText(text);
            if (!model.ended) model.write(text);
            break;
        }
        case 9: {
            std::string text = in.text(in.below(4) ? 12 : 200);
            console.PrintLine(text);
            if (!model.ended) {
                model.write(text);
                model.lineBreak();
            }
            break;
        }
        case 10:
        case 11: {
            long long value = in.below(3) ? in.int64() % 100000 : in.int64();
            std::string numberText = sneer::NumberText(value);
            if (numberText != ModelNumberText(value))
                Fail("number text of " + std::to_string(value) + " is \"" + numberText +
                         "\", not \"" + ModelNumberText(value) + "\"",
                     console.screen());
            bool line = in.below(2);
            if (line)
                console.PrintNumberLine(value);
            else
                console.PrintNumber(value);
            if (!model.ended) {
                model.write(ModelNumberText(value) + " ");
                if (line) model.lineBreak();
            }
            break;
        }
        case 12: {
            // Keys typed, then polled: the queue and the decoder must leave the screen alone.
            rig.terminal.type(in.text(8));
            for (int polls = in.below(4); polls >= 0; --polls) console.PollKey();
            break;
        }
        case 13: console.WaitKeyFor(std::chrono::milliseconds(in.below(50))); break;
        case 14: {
            int toneHz = 37 + static_cast<int>(in.int64() % (32767 - 37 + 1) + (32767 - 37 + 1)) %
                                  (32767 - 37 + 1);
            console.PlayTone(toneHz, in.below(3) + 1);
            break;
        }
        case 15:
            if (in.below(8) == 0) {
                console.EndProgram();
                model.ended = true;
            } else {
                console.Beep();
            }
            break;
        }
        CheckSane(console.screen());
        CheckMatches(console.screen(), model, coloursKnown);
    }
    return 0;
}

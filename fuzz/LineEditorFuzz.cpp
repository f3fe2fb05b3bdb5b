// Fuzz target: the answer line of the colour question fed random keys, pastes and edits.
// First the editing model and its screen view, key by key on a screen where the line cannot
// scroll: the line never over 255 characters, the typing position inside it, the screen showing
// exactly the line with what a shorter line left behind blanked, the cursor shown at the typing
// position, a beep only on a full line, and the item read from each finished line consistent
// with the line. Then the whole line input on the scripted terminal, started near the bottom so
// that it scrolls: no crash, no hang, the screen sane, every answer at most 255 characters.
// Coordinates: line positions (0 = before the first character) and screen rows and columns.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/PcKeys.h"
#include "console/Screen.h"
#include "console/Terminal.h"
#include "console/TextConsole.h"
#include "frontend/LineEditor.h"
#include "frontend/LineItem.h"
#include "frontend/LineView.h"
#include "frontend/ReadLine.h"
#include "tests/support/ConsoleRig.h"
#include "tests/support/ScreenDump.h"

namespace {

using sneer::kMaxLineLength;
using sneer::LineEvent;
using sneer::Screen;

// One key as the line editor gets it (a PC key text) and as a terminal sends it.
struct Key {
    std::string text;
    std::string bytes;
};

Key Scan(const sneer::PcKey& key, std::string bytes) {
    return {sneer::ScanKeyText(key, 0), std::move(bytes)};
}

// The keys that input bytes 0..12 stand for; 13 and 14 are pastes, 15..31 control characters,
// every other byte the character it is.
const std::vector<Key>& SpecialKeys() {
    static const std::vector<Key> keys = {
        Scan(sneer::pc::kLeft, "\x1b[D"),
        Scan(sneer::pc::kRight, "\x1b[C"),
        Scan(sneer::pc::kHome, "\x1b[H"),
        Scan(sneer::pc::kEnd, "\x1b[F"),
        Scan(sneer::pc::kInsert, "\x1b[2~"),
        Scan(sneer::pc::kDelete, "\x1b[3~"),
        {"\x08", "\x7f"},
        {"\x1b", "\x1b"},
        {"\r", "\r"},
        Scan(sneer::pc::kUp, "\x1b[A"),
        Scan(sneer::pc::kF1, "\x1bOP"),
        {"\t", "\t"},
        {"\x03", "\x03"},
    };
    return keys;
}

// The keys an input stands for. Ctrl+C ends the line input, so it comes only now and then.
std::vector<Key> keysOf(const std::uint8_t* data, std::size_t size) {
    std::vector<Key> keys;
    for (std::size_t i = 0; i < size; ++i) {
        std::uint8_t b = data[i];
        std::uint8_t next = i + 1 < size ? data[i + 1] : 0;
        if (b == 12) {
            if (next % 8 == 0) keys.push_back(SpecialKeys()[12]);
            ++i;
        } else if (b < 12) {
            keys.push_back(SpecialKeys()[b]);
        } else if (b == 13 || b == 14) {
            // A paste: one character many times, up to past the line's limit.
            std::size_t count = b == 13 ? next % 64 + 1 : 300;
            char ch = static_cast<char>(std::max<std::uint8_t>(next, 32));
            for (std::size_t n = 0; n < count; ++n)
                keys.push_back({std::string(1, ch), std::string(1, ch)});
            ++i;
        } else {
            std::string one(1, static_cast<char>(b));
            keys.push_back({one, one});
        }
    }
    return keys;
}

[[noreturn]] void Fail(const std::string& what, const Screen& screen, const std::string& line) {
    std::fprintf(stderr, "broken invariant: %s\nline (%zu): \"%s\"\ncursor (%d, %d), %d columns\n",
                 what.c_str(), line.size(), line.c_str(), screen.cursorRow, screen.cursorColumn,
                 screen.columns);
    for (int row = 1; row <= sneer::kScreenRows; ++row)
        std::fprintf(stderr, "%2d|%s|\n", row, sneer::testing::Row(screen, row).c_str());
    std::abort();
}

void CheckSane(const Screen& screen) {
    if (screen.cursorRow < 1 || screen.cursorRow > sneer::kScreenRows || screen.cursorColumn < 1 ||
        screen.cursorColumn > screen.columns + 1)
        Fail("cursor off the screen", screen, "");
}

std::string Trimmed(const std::string& text) {
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The item read from a finished line must agree with the line.
void CheckItem(const std::string& line, const Screen& screen) {
    std::optional<std::string> item = sneer::ParseLineItem(line);
    bool quoted = line.find('"') != std::string::npos;
    bool comma = line.find(',') != std::string::npos;
    if (item && item->size() > line.size()) Fail("item longer than its line", screen, line);
    if (!quoted && !comma && item != Trimmed(line))
        Fail("plain line not read as itself, spaces trimmed", screen, line);
    if (!quoted && comma && item) Fail("line with a comma read as one item", screen, line);
}

// The editor and its view, as the line input drives them, on a screen where the line starts at
// row 1, column 3 (after "? ") and so never scrolls: 255 characters take at most 7 rows.
void EditOnScreen(const std::vector<Key>& keys, int columns) {
    sneer::testing::ConsoleRig rig;
    sneer::TextConsole& console = rig.console;
    console.SetTextWidth(columns);

    auto start = [&] {
        console.ClearScreen();
        console.PrintText("? ");
    };
    // The screen cell of a line position: the line continues in column 1 of the next row.
    auto cellOf = [&](std::size_t position, int& row, int& column) {
        std::size_t offset = 2 + position;
        row = 1 + static_cast<int>(offset / columns);
        column = 1 + static_cast<int>(offset % columns);
    };

    start();
    auto editor = std::make_unique<sneer::LineEditor>();
    auto view = std::make_unique<sneer::LineView>(console);
    std::size_t longest = 0;  // the longest the line has been on screen since it began
    for (const Key& key : keys) {
        view->showCursorAt(editor->cursor());
        const Screen& screen = console.screen();
        int row, column;
        cellOf(editor->cursor(), row, column);
        if (screen.cursorRow != row || screen.cursorColumn != column)
            Fail("cursor not at the typing position " + std::to_string(editor->cursor()), screen,
                 editor->text());

        const std::string before = editor->text();
        const sneer::LineChange change = editor->apply(key.text);
        const std::string& line = editor->text();
        if (line.size() > kMaxLineLength) Fail("line over 255 characters", screen, line);
        if (editor->cursor() > line.size())
            Fail("typing position past the line's end", screen, line);
        if (change.event == LineEvent::Beep && (line != before || line.size() != kMaxLineLength))
            Fail("beep on a line that is not full, or that changed", screen, line);
        if (key.text == "\x1b" && (!line.empty() || editor->cursor() != 0))
            Fail("Esc left text", screen, line);

        if (change.event == LineEvent::Edited)
            view->redraw(line, change.redrawFrom, change.oldLength);
        if (change.event == LineEvent::Done || change.event == LineEvent::Break) {
            view->goToEnd(line.size());
            if (change.event == LineEvent::Done) CheckItem(line, screen);
            start();
            editor = std::make_unique<sneer::LineEditor>();
            view = std::make_unique<sneer::LineView>(console);
            longest = 0;
            continue;
        }

        longest = std::max(longest, line.size());
        for (std::size_t i = 0; i < longest; ++i) {
            cellOf(i, row, column);
            char want = i < line.size() ? line[i] : ' ';
            if (static_cast<char>(screen.at(row, column).ch) != want)
                Fail("screen shows '" +
                         std::string(1, static_cast<char>(screen.at(row, column).ch)) +
                         "' at line position " + std::to_string(i),
                     screen, line);
        }
        CheckSane(screen);
    }
}

// The whole line input on the scripted terminal, each key arriving 50 ms after the one before,
// which is long enough for a lone Esc to count as the Esc key.
void ReadLines(const std::vector<Key>& keys, int columns) {
    sneer::testing::ConsoleRig rig;
    sneer::TextConsole& console = rig.console;
    console.SetTextWidth(columns);
    console.MoveCursor(23, 1);
    sneer::Nanos at = rig.clock.now();
    for (const Key& key : keys) rig.terminal.typeAt(at += std::chrono::milliseconds(50), key.bytes);
    try {
        while (!console.ended()) {
            std::optional<std::string> answer = sneer::ReadLine(console);
            CheckSane(console.screen());
            if (answer && answer->size() > kMaxLineLength)
                Fail("answer over 255 characters", console.screen(), *answer);
        }
    } catch (const sneer::ConsoleClosed&) {
        // The script ran out: end of input.
    }
    CheckSane(console.screen());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    int columns = data[0] % 2 ? 40 : 80;
    std::vector<Key> keys = keysOf(data + 1, size - 1);
    EditOnScreen(keys, columns);
    ReadLines(keys, columns);
    return 0;
}

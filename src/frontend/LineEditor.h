// The editing model of the answer line: the typed text, the typing position (0 = before the first
// character, length = after the last) and the overwrite or insert mode, changed one key text at a
// time. Pure: it knows nothing of the screen; ReadLine draws what it reports.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/KeyPress.h"

namespace sneer {

inline constexpr std::size_t kMaxLineLength = 255;

// What one key did to the line.
enum class LineEvent {
    None,    // nothing changed, or only the typing position or the mode
    Edited,  // the text changed from redrawFrom on
    Beep,    // the key would have made the line longer than kMaxLineLength
    Done,    // Enter: the line is finished
    Break,   // Ctrl+C or Ctrl+Break: the program ends
};

struct LineChange {
    LineEvent event = LineEvent::None;
    std::size_t redrawFrom = 0;  // first position whose character changed (Edited only)
    std::size_t oldLength = 0;   // the length before the key, so a shortened line can be blanked
};

class LineEditor {
public:
    // Applies one key text as PollKey gives it.
    LineChange apply(std::string_view key);

    // The key texts one key press acts as, to be applied in turn: its own, or, when it has no
    // effect of its own and came as Esc before another key, Esc and then that key. So the Esc
    // and the key that a multiplexer passes on in one write erase the line and then act.
    static std::vector<std::string> keysOf(const KeyPress& key);

    const std::string& text() const { return text_; }
    std::size_t cursor() const { return cursor_; }
    bool insertMode() const { return insertMode_; }

private:
    LineChange type(char ch);

    std::string text_;
    std::size_t cursor_ = 0;
    bool insertMode_ = false;
};

}  // namespace sneer

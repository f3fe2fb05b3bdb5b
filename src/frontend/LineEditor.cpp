// The editing model of the answer line: which key texts edit it and how.
#include "frontend/LineEditor.h"

#include <cstdint>

#include "console/ControlKeys.h"
#include "console/PcKeys.h"

namespace sneer {

namespace {

// What a key text does to the line; None for the keys without an effect of their own (other
// control keys such as Tab and Ctrl+letters, the keys without a character not named here, Alt
// combinations).
enum class EditKey {
    None,
    Type,
    Enter,
    Break,
    Backspace,
    Erase,
    Delete,
    Left,
    Right,
    Home,
    End,
    Insert
};

EditKey KindOf(std::string_view key) {
    if (key.size() == 1) {
        if (static_cast<unsigned char>(key.front()) >= 32) return EditKey::Type;
        switch (key.front()) {
        case control::kEnter: return EditKey::Enter;
        case control::kCtrlC: return EditKey::Break;
        case control::kBackspace: return EditKey::Backspace;
        case control::kEsc: return EditKey::Erase;
        default: return EditKey::None;
        }
    }
    // Keys without a character: code 0 and a PC scan code.
    if (key.size() != 2 || key[0] != '\0') return EditKey::None;
    switch (static_cast<std::uint8_t>(key[1])) {
    case pc::kCtrlBreakCode: return EditKey::Break;
    case pc::kDelete.plain: return EditKey::Delete;
    case pc::kLeft.plain: return EditKey::Left;
    case pc::kRight.plain: return EditKey::Right;
    case pc::kHome.plain: return EditKey::Home;
    case pc::kEnd.plain: return EditKey::End;
    case pc::kInsert.plain: return EditKey::Insert;
    default: return EditKey::None;
    }
}

}  // namespace

std::vector<std::string> LineEditor::keysOf(const KeyPress& key) {
    if (KindOf(key.text) != EditKey::None || key.afterEsc.empty()) return {key.text};
    return {std::string(1, control::kEsc), key.afterEsc};
}

LineChange LineEditor::apply(std::string_view key) {
    const std::size_t oldLength = text_.size();
    auto edited = [&](std::size_t from) { return LineChange{LineEvent::Edited, from, oldLength}; };

    switch (KindOf(key)) {
    case EditKey::None: return {};
    case EditKey::Type: return type(key.front());
    case EditKey::Enter: return {LineEvent::Done, 0, oldLength};
    case EditKey::Break: return {LineEvent::Break, 0, oldLength};
    case EditKey::Backspace:
        if (cursor_ == 0) return {};
        --cursor_;
        text_.erase(cursor_, 1);
        return edited(cursor_);
    case EditKey::Erase:
        text_.clear();
        cursor_ = 0;
        return edited(0);
    case EditKey::Delete:
        if (cursor_ == text_.size()) return {};
        text_.erase(cursor_, 1);
        return edited(cursor_);
    case EditKey::Left:
        if (cursor_ > 0) --cursor_;
        return {};
    case EditKey::Right:
        // At the end of the line the Right arrow lengthens it with a space, as if one were typed.
        if (cursor_ == text_.size()) return type(' ');
        ++cursor_;
        return {};
    case EditKey::Home: cursor_ = 0; return {};
    case EditKey::End: cursor_ = text_.size(); return {};
    case EditKey::Insert: insertMode_ = !insertMode_; return {};
    }
    return {};
}

LineChange LineEditor::type(char ch) {
    const std::size_t oldLength = text_.size();
    const bool lengthens = insertMode_ || cursor_ == text_.size();
    if (lengthens && text_.size() >= kMaxLineLength) return {LineEvent::Beep, 0, oldLength};
    if (insertMode_)
        text_.insert(cursor_, 1, ch);
    else if (cursor_ < text_.size())
        text_[cursor_] = ch;
    else
        text_.push_back(ch);
    ++cursor_;
    return {LineEvent::Edited, cursor_ - 1, oldLength};
}

}  // namespace sneer

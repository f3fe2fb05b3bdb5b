// The editing model of the answer line: which key texts edit it and how.
// Coordinates: line positions, 0 before the first character.
#include "frontend/LineEditor.h"

namespace sneer {

namespace {

// Two-character key texts: code 0, then the PC scan code.
constexpr std::string_view kHome("\0G", 2);
constexpr std::string_view kLeft("\0K", 2);
constexpr std::string_view kRight("\0M", 2);
constexpr std::string_view kEnd("\0O", 2);
constexpr std::string_view kInsert("\0R", 2);
constexpr std::string_view kDelete("\0S", 2);
// A PC keyboard reports Ctrl+Break as code 0 followed by code 0.
constexpr std::string_view kCtrlBreak("\0\0", 2);

constexpr char kEnter = 13;
constexpr char kBackspace = 8;
constexpr char kEsc = 27;
constexpr char kCtrlC = 3;

}  // namespace

LineChange LineEditor::Apply(std::string_view key) {
    const std::size_t oldLength = text_.size();
    auto edited = [&](std::size_t from) { return LineChange{LineEvent::Edited, from, oldLength}; };

    if (key.size() == 1) {
        const char ch = key.front();
        if (static_cast<unsigned char>(ch) >= 32) return Type(ch);
        switch (ch) {
        case kEnter: return {LineEvent::Done, 0, oldLength};
        case kCtrlC: return {LineEvent::Break, 0, oldLength};
        case kBackspace:
            if (cursor_ == 0) return {};
            --cursor_;
            text_.erase(cursor_, 1);
            return edited(cursor_);
        case kEsc:
            text_.clear();
            cursor_ = 0;
            return edited(0);
        default: return {};  // other control keys (Tab, Ctrl+letters) have no effect of their own
        }
    }

    if (key == kCtrlBreak) return {LineEvent::Break, 0, oldLength};
    if (key == kDelete) {
        if (cursor_ == text_.size()) return {};
        text_.erase(cursor_, 1);
        return edited(cursor_);
    }
    if (key == kLeft) {
        if (cursor_ > 0) --cursor_;
        return {};
    }
    if (key == kRight) {
        // At the end of the line the Right arrow lengthens it with a space, as if one were typed.
        if (cursor_ == text_.size()) return Type(' ');
        ++cursor_;
        return {};
    }
    if (key == kHome) {
        cursor_ = 0;
        return {};
    }
    if (key == kEnd) {
        cursor_ = text_.size();
        return {};
    }
    if (key == kInsert) {
        insertMode_ = !insertMode_;
        return {};
    }
    return {};
}

LineChange LineEditor::Type(char ch) {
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

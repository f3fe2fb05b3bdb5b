// The key decoder's state: the pending bytes and when each arrived, the taught sequences that
// compete with the grammar's tokens, the timeout that settles a lone Esc, and the skip state of an
// overlong sequence.
#include "terminal/KeyDecoder.h"

#include "console/ControlKeys.h"

namespace sneer {
namespace {

bool ValidKeyText(const std::string& text) {
    return text.size() == 1 || (text.size() == 2 && text[0] == '\0');
}

}  // namespace

std::vector<KeyPress> KeyDecoder::feed(std::string_view bytes, Nanos now) {
    std::vector<KeyPress> keys;
    settle(now, keys);
    for (char byte : bytes) takeByte(static_cast<unsigned char>(byte), now, keys);
    return keys;
}

Nanos KeyDecoder::deadline() const {
    if (skip_ != grammar::Skip::None) return skipDeadline();
    if (pending_.empty()) return kNever;
    return pendingDeadline();
}

Nanos KeyDecoder::pendingDeadline() const {
    if (arrivals_.front() < owedUntil_) return arrivals_.back() + kSplitReplyTimeout;
    return arrivals_.front() + kEscTimeout;
}

Nanos KeyDecoder::skipDeadline() const {
    return skipLastAt_ + (pendingSince_ < owedUntil_ ? kSplitReplyTimeout : kEscTimeout);
}

void KeyDecoder::setCharset(const Charset& typed) {
    high_.utf8 = typed.utf8;
    // A byte that stands for no character (0) types none: TypedByte gives 0 below the upper half.
    for (std::size_t i = 0; i < high_.cp437.size(); ++i)
        high_.cp437[i] = grammar::TypedByte(typed.upperHalf[i]);
}

void KeyDecoder::addSequence(std::string_view bytes, std::string keyText) {
    if (bytes.empty() || bytes.size() >= kMaxSequenceBytes || !ValidKeyText(keyText)) return;
    for (auto& [known, text] : taught_) {
        if (known == bytes) {
            text = std::move(keyText);
            return;
        }
    }
    taught_.emplace_back(std::string(bytes), std::move(keyText));
}

void KeyDecoder::takeByte(unsigned char byte, Nanos now, std::vector<KeyPress>& keys) {
    if (skip_ != grammar::Skip::None && skipByte(byte, now)) return;
    pending_.push_back(static_cast<char>(byte));
    arrivals_.push_back(now);
    drain(keys);
    if (pending_.size() < kMaxSequenceBytes) return;
    // Too long for any key: skip the rest to its end, keeping nothing.
    skip_ = pendingKind_;
    // A device attributes answer can be longer than any key (xterm lists a dozen features); its
    // final byte still tells that it was one.
    skipReply_ = skip_ == grammar::Skip::ControlSequence && pending_[1] == '['
                     ? grammar::CsiReplyForm(static_cast<unsigned char>(pending_[2]))
                     : nullptr;
    skipSawEsc_ = skip_ == grammar::Skip::String && pending_.back() == control::kEsc;
    skipEscAt_ = arrivals_.back();
    pendingSince_ = arrivals_.front();
    skipLastAt_ = now;
    pending_.clear();
    arrivals_.clear();
}

bool KeyDecoder::skipByte(unsigned char byte, Nanos now) {
    skipLastAt_ = now;
    if (skip_ == grammar::Skip::ControlSequence) {
        if (grammar::IsParameterOrIntermediate(byte)) return true;
        skip_ = grammar::Skip::None;
        if (skipReply_ && skipReply_->final == byte) replies_.push_back({skipReply_->kind, {}});
        return grammar::IsFinal(byte);
    }
    if (skipSawEsc_) {
        skipSawEsc_ = false;
        skip_ = grammar::Skip::None;
        if (byte == '\\') return true;
        // An Esc that is not the string's end begins a new sequence.
        pending_.push_back(control::kEsc);
        arrivals_.push_back(skipEscAt_);
        return false;
    }
    if (byte == grammar::kBel) {
        skip_ = grammar::Skip::None;
    } else if (byte == control::kEsc) {
        skipSawEsc_ = true;
        skipEscAt_ = now;
    }
    return true;
}

void KeyDecoder::drain(std::vector<KeyPress>& keys) {
    while (!pending_.empty() && takeToken(false, keys)) {}
}

bool KeyDecoder::takeToken(bool atEnd, std::vector<KeyPress>& keys) {
    grammar::KeyToken token = grammar::ParseKeyToken(pending_, atEnd, high_);
    const std::pair<std::string, std::string>* taught = nullptr;
    bool taughtMayGrow = false;
    for (const auto& entry : taught_) {
        const std::string& seq = entry.first;
        if (seq.size() > pending_.size()) {
            taughtMayGrow = taughtMayGrow || seq.starts_with(pending_);
        } else if (pending_.starts_with(seq) && (!taught || seq.size() > taught->first.size())) {
            taught = &entry;
        }
    }
    if (!atEnd && (!token.complete || taughtMayGrow)) {
        pendingKind_ = token.skip == grammar::Skip::String ? grammar::Skip::String
                                                           : grammar::Skip::ControlSequence;
        return false;
    }
    std::size_t length = token.length;
    KeyPress key;
    if (taught && taught->first.size() >= token.length) {
        length = taught->first.size();
        key.text = taught->second;
    } else {
        key.text = token.keyText();
        key.afterEsc = std::move(token.afterEsc);
    }
    if (key.text.empty() && token.reply && length == token.length)
        replies_.push_back(std::move(*token.reply));
    pending_.erase(0, length);
    arrivals_.erase(arrivals_.begin(), arrivals_.begin() + static_cast<std::ptrdiff_t>(length));
    if (!key.text.empty()) keys.push_back(std::move(key));
    return true;
}

void KeyDecoder::settle(Nanos now, std::vector<KeyPress>& keys) {
    if (skip_ != grammar::Skip::None && skipDeadline() <= now) {
        skip_ = grammar::Skip::None;
        skipSawEsc_ = false;
    }
    while (!pending_.empty() && pendingDeadline() <= now) takeToken(true, keys);
    // What is left arrived later; with the settled part gone, some of it may be complete.
    drain(keys);
}

}  // namespace sneer

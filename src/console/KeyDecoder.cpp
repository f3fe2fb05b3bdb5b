// The key decoder: the grammar of what terminals send (characters, UTF-8, C0 controls, CSI and
// SS3 sequences in the xterm, VT220, rxvt and Linux console forms, Esc as an Alt prefix, OSC and
// DCS strings), the taught sequences, and the timeout that settles a lone Esc.
// No coordinates: bytes and instants only.
#include "console/KeyDecoder.h"

#include <algorithm>

#include "console/Cp437.h"
#include "console/PcKeys.h"

namespace sneer {
namespace {

constexpr unsigned char kEsc = 0x1b;
constexpr unsigned char kBel = 0x07;

// How an incomplete sequence would be skipped should it grow too long.
enum class SkipKind { None, ControlSequence, String };

// What the bytes at the front of the buffer turn out to be. A complete token takes `length`
// bytes and yields at most one key: scanKey with modifiers, or text; neither means dropped.
struct Token {
    bool complete = false;
    std::size_t length = 0;
    const PcKey* scanKey = nullptr;
    int modifiers = 0;
    std::string text;
    SkipKind skip = SkipKind::None;  // for an incomplete one

    std::string keyText() const { return scanKey ? ScanKeyText(*scanKey, modifiers) : text; }
};

Token NeedMore(SkipKind skip) {
    Token t;
    t.skip = skip;
    return t;
}

Token Drop(std::size_t length) {
    Token t;
    t.complete = true;
    t.length = length;
    return t;
}

Token Text(std::size_t length, std::string text) {
    Token t = Drop(length);
    t.text = std::move(text);
    return t;
}

Token Scan(std::size_t length, const PcKey& key, int modifiers) {
    Token t = Drop(length);
    t.scanKey = &key;
    t.modifiers = modifiers;
    return t;
}

std::string ScanText(std::uint8_t code) { return std::string{'\0', static_cast<char>(code)}; }

// Esc followed by an introducer and nothing else is what a terminal sends for Alt with that key.
Token AltOf(std::size_t length, unsigned char ch) {
    return Text(length, ScanText(AltScanCode(ch)));
}

bool IsParameterOrIntermediate(unsigned char b) { return b >= 0x20 && b <= 0x3f; }
bool IsFinal(unsigned char b) { return b >= 0x40 && b <= 0x7e; }

// The numbers of a parameter string such as "1;5": false for anything else (private markers
// like "?" or "<", sub-parameters, intermediates), which no key uses. An empty number is -1.
bool ParseNumbers(std::string_view params, std::vector<int>& numbers) {
    numbers.assign(1, -1);
    for (unsigned char b : params) {
        if (b == ';') {
            if (numbers.size() == 3) return false;
            numbers.push_back(-1);
        } else if (b >= '0' && b <= '9') {
            int& n = numbers.back();
            n = (n < 0 ? 0 : n) * 10 + (b - '0');
            if (n > 9999) return false;
        } else {
            return false;
        }
    }
    return true;
}

// The modifier bits of a terminal's modifier parameter (1 + bits); unset or 1 means none.
int ModifierBits(int parameter) {
    return parameter >= 1 ? (parameter - 1) & (kShift | kAlt | kCtrl | kMeta) : 0;
}

// The keys named by a final letter, shared by CSI and SS3, or nullptr.
const PcKey* LetterKey(unsigned char final) {
    switch (final) {
    case 'A': return &pc::kUp;
    case 'B': return &pc::kDown;
    case 'C': return &pc::kRight;
    case 'D': return &pc::kLeft;
    case 'H': return &pc::kHome;
    case 'F': return &pc::kEnd;
    case 'E': return &pc::kKeypad5;
    case 'P': return &pc::kF1;
    case 'Q': return &pc::kF2;
    case 'R': return &pc::kF3;
    case 'S': return &pc::kF4;
    default: return nullptr;
    }
}

// rxvt's lower-case arrows: CSI a..d with Shift, SS3 a..d with Ctrl.
const PcKey* RxvtArrow(unsigned char final) {
    switch (final) {
    case 'a': return &pc::kUp;
    case 'b': return &pc::kDown;
    case 'c': return &pc::kRight;
    case 'd': return &pc::kLeft;
    default: return nullptr;
    }
}

struct NumberedKey {
    const PcKey* key;
    int modifiers;  // rxvt, VT220 and the Linux console send Shift+F3..F10 as F13..F20
};

// The keys of CSI <n> ~: VT220 editing keys (1 Find, 4 Select), rxvt's Home 7 and End 8, and
// the function keys with their VT220 gaps at 16, 22, 27 and 30.
NumberedKey TildeKey(int n) {
    switch (n) {
    case 1:
    case 7: return {&pc::kHome, 0};
    case 2: return {&pc::kInsert, 0};
    case 3: return {&pc::kDelete, 0};
    case 4:
    case 8: return {&pc::kEnd, 0};
    case 5: return {&pc::kPageUp, 0};
    case 6: return {&pc::kPageDown, 0};
    case 11: return {&pc::kF1, 0};
    case 12: return {&pc::kF2, 0};
    case 13: return {&pc::kF3, 0};
    case 14: return {&pc::kF4, 0};
    case 15: return {&pc::kF5, 0};
    case 17: return {&pc::kF6, 0};
    case 18: return {&pc::kF7, 0};
    case 19: return {&pc::kF8, 0};
    case 20: return {&pc::kF9, 0};
    case 21: return {&pc::kF10, 0};
    case 23: return {&pc::kF11, 0};
    case 24: return {&pc::kF12, 0};
    case 25: return {&pc::kF3, kShift};
    case 26: return {&pc::kF4, kShift};
    case 28: return {&pc::kF5, kShift};
    case 29: return {&pc::kF6, kShift};
    case 31: return {&pc::kF7, kShift};
    case 32: return {&pc::kF8, kShift};
    case 33: return {&pc::kF9, kShift};
    case 34: return {&pc::kF10, kShift};
    default: return {nullptr, 0};
    }
}

// The character of a numeric pad key in application mode (SS3 j..y, M, X), or 0. The digits are
// what the pad types with Num Lock on.
char KeypadCharacter(unsigned char final) {
    if (final >= 'p' && final <= 'y') return static_cast<char>('0' + (final - 'p'));
    switch (final) {
    case 'M': return '\r';
    case 'j': return '*';
    case 'k': return '+';
    case 'l': return ',';
    case 'm': return '-';
    case 'n': return '.';
    case 'o': return '/';
    case 'X': return '=';
    default: return 0;
    }
}

// A complete CSI sequence of `length` bytes with the given parameters and final byte.
Token DecodeCsi(std::size_t length, std::string_view params, unsigned char final) {
    std::vector<int> p;
    if (!ParseNumbers(params, p)) return Drop(length);
    if (final == '~' || final == '$' || final == '^' || final == '@') {
        NumberedKey k = TildeKey(p[0]);
        if (!k.key) return Drop(length);
        int modifiers = k.modifiers;
        if (final == '~') {
            if (p.size() > 2) return Drop(length);
            if (p.size() == 2) modifiers |= ModifierBits(p[1]);
        } else {
            // rxvt marks the modifiers in the final byte instead of a parameter.
            if (p.size() > 1) return Drop(length);
            modifiers |= final == '$' ? kShift : final == '^' ? kCtrl : kCtrl | kShift;
        }
        return Scan(length, *k.key, modifiers);
    }
    // The letter forms take no parameter, or 1 and the modifiers (xterm's CSI 1;5A).
    if (p.size() > 2 || (p[0] != -1 && p[0] != 1)) return Drop(length);
    int modifiers = p.size() == 2 ? ModifierBits(p[1]) : 0;
    if (const PcKey* key = LetterKey(final)) return Scan(length, *key, modifiers);
    // The Linux console sends the pad's middle key as CSI G.
    if (final == 'G') return Scan(length, pc::kKeypad5, modifiers);
    if (final == 'Z') return Scan(length, pc::kBackTab, 0);
    if (p.size() == 1 && p[0] == -1) {
        if (const PcKey* key = RxvtArrow(final)) return Scan(length, *key, kShift);
    }
    return Drop(length);
}

// A complete SS3 sequence. Old xterms put the modifiers straight after SS3 (SS3 5A).
Token DecodeSs3(std::size_t length, std::string_view params, unsigned char final) {
    std::vector<int> p;
    if (!ParseNumbers(params, p) || p.size() > 2) return Drop(length);
    int modifiers = 0;
    if (p.size() == 2) {
        if (p[0] != -1 && p[0] != 1) return Drop(length);
        modifiers = ModifierBits(p[1]);
    } else {
        modifiers = ModifierBits(p[0]);
    }
    if (const PcKey* key = LetterKey(final)) return Scan(length, *key, modifiers);
    if (params.empty()) {
        if (const PcKey* key = RxvtArrow(final)) return Scan(length, *key, kCtrl);
    }
    // The pad's characters are the same whatever modifier is held.
    if (char ch = KeypadCharacter(final)) return Text(length, std::string(1, ch));
    return Drop(length);
}

// ESC [ or ESC O, then parameters and intermediates, then one final byte. A byte that fits none
// of these breaks the sequence: what came before it is dropped and the byte is decoded afresh.
Token ParseControlSequence(std::string_view b, bool atEnd) {
    const unsigned char introducer = static_cast<unsigned char>(b[1]);
    const bool csi = introducer == '[';
    if (b.size() == 2) return atEnd ? AltOf(2, introducer) : NeedMore(SkipKind::ControlSequence);
    if (csi && b[2] == '[') {
        // The Linux console's F1..F5: CSI [ A..E.
        if (b.size() == 3) return atEnd ? Drop(3) : NeedMore(SkipKind::ControlSequence);
        unsigned char final = static_cast<unsigned char>(b[3]);
        if (!IsFinal(final)) return Drop(3);
        static constexpr const PcKey* kLinuxF[] = {&pc::kF1, &pc::kF2, &pc::kF3, &pc::kF4,
                                                   &pc::kF5};
        if (final >= 'A' && final <= 'E') return Scan(4, *kLinuxF[final - 'A'], 0);
        return Drop(4);
    }
    if (csi && b[2] == 'M') {
        // An X10 mouse report carries three raw bytes after its final byte, any value each.
        if (b.size() < 6) return atEnd ? Drop(b.size()) : NeedMore(SkipKind::ControlSequence);
        return Drop(6);
    }
    std::size_t j = 2;
    bool digitsOnly = true;
    for (; j < b.size(); ++j) {
        unsigned char c = static_cast<unsigned char>(b[j]);
        // rxvt ends Shift+<key> with "$", an intermediate byte elsewhere: after a bare number
        // it is the final byte.
        if (csi && c == '$' && digitsOnly && j > 2) break;
        if (!IsParameterOrIntermediate(c)) break;
        digitsOnly = digitsOnly && c >= '0' && c <= '9';
    }
    if (j == b.size()) return atEnd ? Drop(j) : NeedMore(SkipKind::ControlSequence);
    unsigned char final = static_cast<unsigned char>(b[j]);
    if (final == '$') return DecodeCsi(j + 1, b.substr(2, j - 2), final);
    if (!IsFinal(final)) return j == 2 ? AltOf(2, introducer) : Drop(j);
    std::string_view params = b.substr(2, j - 2);
    return csi ? DecodeCsi(j + 1, params, final) : DecodeSs3(j + 1, params, final);
}

// ESC ] (OSC) or ESC P (DCS): a string ended by BEL or by ESC \. Any other Esc breaks it.
// No key uses one, so it is dropped whole; with nothing after the introducer it was Alt+] or
// Alt+P.
Token ParseString(std::string_view b, bool atEnd) {
    const unsigned char introducer = static_cast<unsigned char>(b[1]);
    for (std::size_t j = 2; j < b.size(); ++j) {
        unsigned char c = static_cast<unsigned char>(b[j]);
        if (c == kBel) return Drop(j + 1);
        if (c != kEsc) continue;
        if (j + 1 == b.size()) break;
        if (b[j + 1] == '\\') return Drop(j + 2);
        return j == 2 ? AltOf(2, introducer) : Drop(j);
    }
    if (!atEnd) return NeedMore(SkipKind::String);
    return b.size() == 2 ? AltOf(2, introducer) : Drop(b.size());
}

Token ParseEscape(std::string_view b, bool atEnd);

// ESC ESC: rxvt sends Alt with a key without a character as Esc before that key's sequence.
// Anything else after the first Esc leaves it a key of its own.
Token ParseMetaPrefixed(std::string_view b, bool atEnd) {
    if (b.size() == 2) return atEnd ? Text(1, "\x1b") : NeedMore(SkipKind::None);
    if (b[2] != '[' && b[2] != 'O') return Text(1, "\x1b");
    Token inner = ParseEscape(b.substr(1), atEnd);
    if (!inner.complete) return inner;
    if (!inner.scanKey) return Text(1, "\x1b");
    return Scan(inner.length + 1, *inner.scanKey, inner.modifiers | kAlt);
}

Token ParseEscape(std::string_view b, bool atEnd) {
    if (b.size() == 1) return atEnd ? Text(1, "\x1b") : NeedMore(SkipKind::None);
    unsigned char next = static_cast<unsigned char>(b[1]);
    switch (next) {
    case '[':
    case 'O': return ParseControlSequence(b, atEnd);
    case ']':
    case 'P': return ParseString(b, atEnd);
    case kEsc: return ParseMetaPrefixed(b, atEnd);
    default: break;
    }
    // Esc before a character is how terminals send Alt with it. Where the PC has no Alt code,
    // the Esc stays a key and the character follows as typed.
    if (std::uint8_t code = AltScanCode(next)) return Text(2, ScanText(code));
    return Text(1, "\x1b");
}

// One byte below 128 other than Esc.
Token ParseAscii(unsigned char b) {
    switch (b) {
    case 0: return Text(1, ScanText(3));  // the PC's Ctrl+2
    case 10:
    case 13: return Text(1, "\r");
    case 8:
    case 127: return Text(1, "\b");
    default: return Text(1, std::string(1, static_cast<char>(b)));
    }
}

// A UTF-8 character, given as its code page 437 byte. Invalid UTF-8 (stray continuation bytes,
// overlong forms, surrogates, beyond U+10FFFF) is dropped up to the byte that breaks it.
Token ParseUtf8(std::string_view b, bool atEnd) {
    const unsigned char lead = static_cast<unsigned char>(b[0]);
    std::size_t more = 0;
    char32_t cp = 0;
    if (lead >= 0xc2 && lead <= 0xdf) {
        more = 1;
        cp = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        more = 2;
        cp = lead & 0x0f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        more = 3;
        cp = lead & 0x07;
    } else {
        return Drop(1);
    }
    for (std::size_t k = 1; k <= more; ++k) {
        if (k == b.size()) return atEnd ? Drop(k) : NeedMore(SkipKind::None);
        unsigned char c = static_cast<unsigned char>(b[k]);
        unsigned char low = 0x80, high = 0xbf;
        if (k == 1) {
            // The second byte's range rules out overlong forms, surrogates and too large values.
            if (lead == 0xe0) low = 0xa0;
            if (lead == 0xed) high = 0x9f;
            if (lead == 0xf0) low = 0x90;
            if (lead == 0xf4) high = 0x8f;
        }
        if (c < low || c > high) return Drop(k);
        cp = (cp << 6) | (c & 0x3f);
    }
    // Only the upper half: the glyphs code page 437 gives the control codes (U+266A for 13, say)
    // would otherwise type as Enter, Backspace or Ctrl keys.
    int byte = UnicodeToCp437(cp);
    if (byte < 128) return Drop(more + 1);
    return Text(more + 1, std::string(1, static_cast<char>(byte)));
}

Token ParseFront(std::string_view b, bool atEnd) {
    const unsigned char first = static_cast<unsigned char>(b[0]);
    if (first == kEsc) return ParseEscape(b, atEnd);
    if (first < 0x80) return ParseAscii(first);
    return ParseUtf8(b, atEnd);
}

bool ValidKeyText(const std::string& text) {
    return text.size() == 1 || (text.size() == 2 && text[0] == '\0');
}

}  // namespace

std::vector<std::string> KeyDecoder::Feed(std::string_view bytes, Nanos now) {
    std::vector<std::string> keys;
    settle(now, keys);
    for (char byte : bytes) takeByte(static_cast<unsigned char>(byte), now, keys);
    return keys;
}

Nanos KeyDecoder::deadline() const {
    if (skip_ != Skip::None) return pendingSince_ + kEscTimeout;
    if (pending_.empty()) return kNever;
    return arrivals_.front() + kEscTimeout;
}

void KeyDecoder::AddSequence(std::string_view bytes, std::string keyText) {
    if (bytes.empty() || bytes.size() >= kMaxSequenceBytes || !ValidKeyText(keyText)) return;
    for (auto& [known, text] : taught_) {
        if (known == bytes) {
            text = std::move(keyText);
            return;
        }
    }
    taught_.emplace_back(std::string(bytes), std::move(keyText));
}

void KeyDecoder::takeByte(unsigned char byte, Nanos now, std::vector<std::string>& keys) {
    if (skip_ != Skip::None && skipByte(byte, now)) return;
    pending_.push_back(static_cast<char>(byte));
    arrivals_.push_back(now);
    drain(keys);
    if (pending_.size() < kMaxSequenceBytes) return;
    // Too long for any key: skip the rest to its end, keeping nothing.
    skip_ = pendingKind_;
    skipSawEsc_ = skip_ == Skip::String && static_cast<unsigned char>(pending_.back()) == kEsc;
    skipEscAt_ = arrivals_.back();
    pendingSince_ = arrivals_.front();
    pending_.clear();
    arrivals_.clear();
}

bool KeyDecoder::skipByte(unsigned char byte, Nanos now) {
    if (skip_ == Skip::ControlSequence) {
        if (IsParameterOrIntermediate(byte)) return true;
        skip_ = Skip::None;
        return IsFinal(byte);
    }
    if (skipSawEsc_) {
        skipSawEsc_ = false;
        skip_ = Skip::None;
        if (byte == '\\') return true;
        // An Esc that is not the string's end begins a new sequence.
        pending_.push_back(static_cast<char>(kEsc));
        arrivals_.push_back(skipEscAt_);
        return false;
    }
    if (byte == kBel) {
        skip_ = Skip::None;
    } else if (byte == kEsc) {
        skipSawEsc_ = true;
        skipEscAt_ = now;
    }
    return true;
}

void KeyDecoder::drain(std::vector<std::string>& keys) {
    while (!pending_.empty() && takeToken(false, keys)) {}
}

bool KeyDecoder::takeToken(bool atEnd, std::vector<std::string>& keys) {
    Token token = ParseFront(pending_, atEnd);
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
        pendingKind_ = token.skip == SkipKind::String ? Skip::String : Skip::ControlSequence;
        return false;
    }
    std::size_t length = token.length;
    std::string key;
    if (taught && taught->first.size() >= token.length) {
        length = taught->first.size();
        key = taught->second;
    } else {
        key = token.keyText();
    }
    pending_.erase(0, length);
    arrivals_.erase(arrivals_.begin(), arrivals_.begin() + static_cast<std::ptrdiff_t>(length));
    if (!key.empty()) keys.push_back(std::move(key));
    return true;
}

void KeyDecoder::settle(Nanos now, std::vector<std::string>& keys) {
    if (skip_ != Skip::None && pendingSince_ + kEscTimeout <= now) {
        skip_ = Skip::None;
        skipSawEsc_ = false;
    }
    while (!pending_.empty() && arrivals_.front() + kEscTimeout <= now) takeToken(true, keys);
    // What is left arrived later; with the settled part gone, some of it may be complete.
    drain(keys);
}

}  // namespace sneer

// The key grammar: how the bytes at the front of a buffer split into tokens, and which key each
// token is. The CSI and SS3 forms are looked up in the table of key sequences.
#include "terminal/KeyGrammar.h"

#include <cstdint>
#include <utility>

#include "console/ControlKeys.h"
#include "console/Cp437.h"
#include "terminal/KeySequences.h"
#include "terminal/ReplyForms.h"

namespace sneer::grammar {
namespace {

KeyToken NeedMore(Skip skip) {
    KeyToken t;
    t.skip = skip;
    return t;
}

KeyToken Drop(std::size_t length) {
    KeyToken t;
    t.complete = true;
    t.length = length;
    return t;
}

KeyToken Text(std::size_t length, std::string text) {
    KeyToken t = Drop(length);
    t.text = std::move(text);
    return t;
}

KeyToken Scan(std::size_t length, const PcKey& key, int modifiers) {
    KeyToken t = Drop(length);
    t.scanKey = &key;
    t.modifiers = modifiers;
    return t;
}

KeyToken Reply(std::size_t length, ReplyKind kind, std::string_view body) {
    KeyToken t = Drop(length);
    t.reply = TerminalReply{kind, std::string(body)};
    return t;
}

KeyToken ParseAscii(unsigned char b);

// Esc before a character key: Alt with it, which keeps the key the character types beside it.
KeyToken AltOf(std::size_t length, unsigned char ch) {
    KeyToken t = Text(length, ScanCodeText(AltScanCode(ch)));
    t.afterEsc = ParseAscii(ch).text;
    return t;
}

// A complete sequence of `length` bytes, looked up in the table.
KeyToken Sequence(std::size_t length, Introducer introducer, std::string_view params,
                  unsigned char final) {
    SequenceKey found;
    if (!LookUpSequence(introducer, params, final, found)) return Drop(length);
    if (found.key) return Scan(length, *found.key, found.modifiers);
    return Text(length, std::string(1, found.character));
}

// ESC [ or ESC O, then parameters and intermediates, then one final byte. A byte that fits none
// of these breaks the sequence: what came before it is dropped and the byte is decoded afresh.
KeyToken ParseControlSequence(std::string_view b, bool atEnd) {
    const unsigned char introducer = static_cast<unsigned char>(b[1]);
    const bool csi = introducer == '[';
    if (b.size() == 2) return atEnd ? AltOf(2, introducer) : NeedMore(Skip::ControlSequence);
    if (csi && b[2] == '[') {
        if (b.size() == 3) return atEnd ? Drop(3) : NeedMore(Skip::ControlSequence);
        unsigned char final = static_cast<unsigned char>(b[3]);
        if (!IsFinal(final)) return Drop(3);
        return Sequence(4, Introducer::LinuxCsi, {}, final);
    }
    if (csi && b[2] == 'M') {
        // An X10 mouse report carries three raw bytes after its final byte, any value each.
        if (b.size() < 6) return atEnd ? Drop(b.size()) : NeedMore(Skip::ControlSequence);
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
    if (j == b.size()) return atEnd ? Drop(j) : NeedMore(Skip::ControlSequence);
    unsigned char final = static_cast<unsigned char>(b[j]);
    if (final != '$' && !IsFinal(final)) return j == 2 ? AltOf(2, introducer) : Drop(j);
    if (csi && j > 2) {
        const ReplyForm* form = CsiReplyForm(static_cast<unsigned char>(b[2]));
        if (form && form->final == final) return Reply(j + 1, form->kind, b.substr(3, j - 3));
    }
    return Sequence(j + 1, csi ? Introducer::Csi : Introducer::Ss3, b.substr(2, j - 2), final);
}

// ESC ] (OSC) or ESC P (DCS): a string ended by BEL or by ESC \. Any other Esc breaks it.
// No key uses one: a whole one is the terminal's reply; with nothing after the introducer it was
// Alt+] or Alt+P.
KeyToken ParseString(std::string_view b, bool atEnd) {
    const unsigned char introducer = static_cast<unsigned char>(b[1]);
    const ReplyForm* form = StringReplyForm(introducer);
    const StringEnd end = FindStringEnd(b);
    if (end.kind == StringEnd::Kind::Ended) {
        return form ? Reply(end.length, form->kind, b.substr(2, end.bodyEnd - 2))
                    : Drop(end.length);
    }
    if (end.kind == StringEnd::Kind::Broken)
        return end.bodyEnd == 2 ? AltOf(2, introducer) : Drop(end.bodyEnd);
    if (!atEnd) return NeedMore(Skip::String);
    return b.size() == 2 ? AltOf(2, introducer) : Drop(b.size());
}

KeyToken ParseEscape(std::string_view b, bool atEnd);

// ESC ESC: rxvt sends Alt with a key without a character as Esc before that key's sequence.
// Anything else after the first Esc leaves it a key of its own.
KeyToken ParseMetaPrefixed(std::string_view b, bool atEnd) {
    if (b.size() == 2) return atEnd ? Text(1, "\x1b") : NeedMore(Skip::None);
    if (b[2] != '[' && b[2] != 'O') return Text(1, "\x1b");
    KeyToken inner = ParseEscape(b.substr(1), atEnd);
    if (!inner.complete) return inner;
    if (!inner.scanKey) return Text(1, "\x1b");
    KeyToken t = Scan(inner.length + 1, *inner.scanKey, inner.modifiers | kAlt);
    t.afterEsc = inner.keyText();
    return t;
}

KeyToken ParseEscape(std::string_view b, bool atEnd) {
    if (b.size() == 1) return atEnd ? Text(1, "\x1b") : NeedMore(Skip::None);
    unsigned char next = static_cast<unsigned char>(b[1]);
    switch (next) {
    case '[':
    case 'O': return ParseControlSequence(b, atEnd);
    case ']':
    case 'P': return ParseString(b, atEnd);
    case control::kEsc: return ParseMetaPrefixed(b, atEnd);
    default: break;
    }
    // Esc before a character is how terminals send Alt with it. Where the PC has no Alt code,
    // the Esc stays a key and the character follows as typed.
    if (AltScanCode(next) != 0) return AltOf(2, next);
    return Text(1, "\x1b");
}

// One byte below 128 other than Esc.
KeyToken ParseAscii(unsigned char b) {
    switch (b) {
    case 0: return Text(1, ScanCodeText(pc::kCtrl2Code));
    case 10:
    case 13: return Text(1, "\r");
    case 8:
    case 127: return Text(1, "\b");
    default: return Text(1, std::string(1, static_cast<char>(b)));
    }
}

// A UTF-8 character, given as its code page 437 byte. Invalid UTF-8 (stray continuation bytes,
// overlong forms, surrogates, beyond U+10FFFF) is dropped up to the byte that breaks it.
KeyToken ParseUtf8(std::string_view b, bool atEnd) {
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
        if (k == b.size()) return atEnd ? Drop(k) : NeedMore(Skip::None);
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
    const std::uint8_t byte = TypedByte(cp);
    if (byte == 0) return Drop(more + 1);
    return Text(more + 1, std::string(1, static_cast<char>(byte)));
}

}  // namespace

std::uint8_t TypedByte(char32_t ch) {
    const int byte = UnicodeToCp437(ch);
    return byte < 128 ? 0 : static_cast<std::uint8_t>(byte);
}

KeyToken ParseKeyToken(std::string_view b, bool atEnd, const HighBytes& high) {
    const unsigned char first = static_cast<unsigned char>(b[0]);
    if (first == control::kEsc) return ParseEscape(b, atEnd);
    if (first < 0x80) return ParseAscii(first);
    if (high.utf8) return ParseUtf8(b, atEnd);
    const std::uint8_t byte = high.cp437[first - 0x80];
    if (byte == 0) return Drop(1);
    return Text(1, std::string(1, static_cast<char>(byte)));
}

}  // namespace sneer::grammar

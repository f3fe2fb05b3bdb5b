// The key decoder fed byte strings at instants: every terminal variant of every key, the same
// keys however the bytes are split across reads, the Esc timeout, unknown sequences that never
// leak as characters, and taught sequences.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "terminal/KeyDecoder.h"
#include "tests/support/Latin1.h"

namespace sneer::testing {
namespace {

using std::chrono::milliseconds;
using Keys = std::vector<std::string>;

// The tests make up their instants and pass them to feed, so none of them sleeps or reads a clock.
// Offsets are added to this one: a feed at 30 ms comes at 100.030 s.
const Nanos kStart = std::chrono::seconds(100);

// A key without a character: code 0 and the scan code.
std::string Scan(int code) { return std::string{'\0', static_cast<char>(code)}; }
// One byte as a key text, in code page 437: Ch(130) is e acute. The cast lets codes above 127
// through where char is signed.
std::string Ch(int code) { return std::string(1, static_cast<char>(code)); }
// This and kEnter are copied into the case tables when those are initialised, in order of
// definition, so both must stay above the tables.
const std::string kEscKey = Ch(27);
const std::string kEnter = Ch(13);

// Keys as a reader checks them: scan codes as "s72", printable characters quoted, the rest as
// their code.
std::string Describe(const Keys& keys) {
    // Keys are compared as this text, so two different lists must not read alike. An up arrow, the
    // letter a and Esc give "s72 'a' [27]". No keys give an empty string, while a key with an
    // empty text gives "[]", which keeps the count right when AfterEscs supplies the list.
    std::string out;
    for (const std::string& key : keys) {
        if (!out.empty()) out += ' ';
        if (key.size() == 2 && key[0] == '\0') {
            // Without the cast a scan code above 127, such as 152, would print as a negative
            // number where char is signed.
            out += "s" + std::to_string(static_cast<unsigned char>(key[1]));
        } else if (key.size() == 1 && key[0] >= 0x20 && key[0] < 0x7f) {
            // Bytes from 128 up do not get here whether char is signed or not: they are either
            // below 0x20 or above 0x7f, and are shown as numbers.
            out += "'" + key + "'";
        } else {
            out += "[";
            for (unsigned char c : key) out += std::to_string(c) + (key.size() > 1 ? "," : "");
            out += "]";
        }
    }
    return out;
}

// Makes a byte string readable in a failure trace: Esc [ A becomes \x1b[A.
std::string Printable(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            // An escape takes four characters and the closing zero, and c is unsigned, so it
            // cannot grow past two hex digits.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return out;
}

using Presses = std::vector<KeyPress>;

// The key texts of the keys, as PollKey gives them.
Keys Texts(const Presses& presses) {
    Keys keys;
    for (const KeyPress& press : presses) keys.push_back(press.text);
    return keys;
}

// What came after an Esc, key by key ("" for a key that came otherwise).
Keys AfterEscs(const Presses& presses) {
    // Keeps one entry for each key, empty or not, so that an entry's position tells which key it
    // belongs to.
    Keys keys;
    for (const KeyPress& press : presses) keys.push_back(press.afterEsc);
    return keys;
}

// The two lists must be different objects, since inserting a vector's own range into itself is
// undefined.
void Append(Presses& to, const Presses& more) { to.insert(to.end(), more.begin(), more.end()); }

// The bytes fed as the given chunks, all at one instant, then settled once the timeout has
// passed; the size kept pending never exceeds the bound at any point.
Presses Decode(KeyDecoder& decoder, const std::vector<std::string>& chunks) {
    Presses keys;
    // Since each chunk comes at kStart, the timeout plays no part between chunks, and a difference
    // between two splits can come only from where the bytes were cut.
    for (const std::string& chunk : chunks) {
        Append(keys, decoder.feed(chunk, kStart));
        EXPECT_LE(decoder.pendingSize(), kMaxSequenceBytes);
    }
    // An empty feed brings no bytes but lets time pass: what is still pending has reached its
    // deadline and is either given as keys, as a lone Esc is, or dropped, as half a CSI is.
    Append(keys, decoder.feed("", kStart + kEscTimeout));
    EXPECT_EQ(decoder.deadline(), kNever) << "settled, nothing may stay pending";
    return keys;
}

// How a decoder is set up before the bytes come.
struct Setup {
    // Pairs of byte sequence and key text, taught in this order; for a sequence given twice the
    // order decides.
    std::vector<std::pair<std::string, std::string>> taught;
    bool latin1 = false;  // bytes from 128 up are ISO-8859-1, not UTF-8
};

// The same bytes fed in one read, one byte per read, and split in two at every position; what
// is compared is what project takes of the keys (their texts unless told otherwise).
void ExpectSameKeysHoweverSplit(const std::string& bytes, const Keys& expected,
                                const Setup& setup = {}, Keys (*project)(const Presses&) = Texts) {
    // Each split gets a decoder of its own, so bytes or replies left over from one cannot help or
    // spoil the next.
    auto fresh = [&] {
        KeyDecoder decoder;
        for (const auto& [seq, text] : setup.taught) decoder.addSequence(seq, text);
        if (setup.latin1) decoder.setCharset(Latin1Charset());
        return decoder;
    };
    {
        KeyDecoder decoder = fresh();
        EXPECT_EQ(Describe(project(Decode(decoder, {bytes}))), Describe(expected)) << "in one read";
    }
    {
        std::vector<std::string> single;
        // The count form of the constructor makes a one-byte string of a zero byte too, which a C
        // string would lose.
        for (char c : bytes) single.emplace_back(1, c);
        KeyDecoder decoder = fresh();
        EXPECT_EQ(Describe(project(Decode(decoder, single))), Describe(expected))
            << "a byte per read";
    }
    // Both parts hold at least one byte, so a string of n bytes is cut in n - 1 ways: Esc [ A is
    // fed as Esc and [A, then as Esc [ and A. A string of one byte has no such cut and is covered
    // by the two checks above.
    for (std::size_t at = 1; at < bytes.size(); ++at) {
        KeyDecoder decoder = fresh();
        EXPECT_EQ(Describe(project(Decode(decoder, {bytes.substr(0, at), bytes.substr(at)}))),
                  Describe(expected))
            << "split after byte " << at;
    }
}

// bytes is a std::string so that it can hold a zero byte, as the Ctrl+2 case does. keys is what
// the projection in use should give: key texts in most tables, the keys after an Esc in
// kAfterEscCases. Adding a case takes one line in a table.
struct KeyCase {
    const char* name;
    std::string bytes;
    Keys keys;
};

// One case a line, so the table reads as the byte strings a terminal sends.
// clang-format off
const KeyCase kKeyCases[] = {
    // Characters as typed.
    {"letters, digits, punctuation", "aZ5 ~!", {"a", "Z", "5", " ", "~", "!"}},
    {"UTF-8 two bytes", "\xc3\xa9", {Ch(130)}},                    // e acute
    {"UTF-8 three bytes", "\xe2\x96\x93", {Ch(178)}},              // dark shade
    {"UTF-8 between ASCII", "a\xc3\xbc" "b", {"a", Ch(129), "b"}},  // u umlaut
    {"UTF-8 non-breaking space", "\xc2\xa0", {Ch(255)}},
    {"UTF-8 without a code page byte", "\xe2\x82\xac" "a", {"a"}},  // euro sign
    {"UTF-8 four bytes without one", "\xf0\x9f\x98\x80" "a", {"a"}},
    {"glyph of a control code is no control key", "\xe2\x99\xaa\xe2\x98\xba", {}},  // U+266A, U+263A
    {"stray continuation byte", "\x80" "a\xbf", {"a"}},
    {"overlong form", "\xc0\x80\xc1\xbf" "a", {"a"}},
    {"surrogate", "\xed\xa0\x80" "a", {"a"}},
    {"beyond U+10FFFF", "\xf4\x90\x80\x80\xf5\x80" "a", {"a"}},
    {"UTF-8 cut by ASCII", "\xc3" "a\xe2\x96" "b", {"a", "b"}},
    {"UTF-8 cut by Esc", "\xe2\x96\x1b[A", {Scan(72)}},
    {"UTF-8 cut off at the end", "a\xf0\x9f\x98", {"a"}},
    // C0 controls.
    {"Enter as 13", "\r", {kEnter}},
    {"Enter as 10", "\n", {kEnter}},
    {"CR LF is two Enters", "\r\n", {kEnter, kEnter}},
    {"Backspace as 8 and 127", "\b\x7f", {Ch(8), Ch(8)}},
    {"Tab", "\t", {Ch(9)}},
    {"Ctrl+A, Ctrl+C, Ctrl+Z", "\x01\x03\x1a", {Ch(1), Ch(3), Ch(26)}},
    {"Ctrl+\\ to Ctrl+_", "\x1c\x1d\x1e\x1f", {Ch(28), Ch(29), Ch(30), Ch(31)}},
    {"byte 0 is Ctrl+2", std::string(1, '\0'), {Scan(3)}},
    {"lone Esc", "\x1b", {kEscKey}},
    // Cursor keys in normal and application mode.
    {"CSI arrows", "\x1b[A\x1b[B\x1b[D\x1b[C", {Scan(72), Scan(80), Scan(75), Scan(77)}},
    {"SS3 arrows", "\x1bOA\x1bOB\x1bOD\x1bOC", {Scan(72), Scan(80), Scan(75), Scan(77)}},
    {"arrows between characters", "1\x1b[A" "2", {"1", Scan(72), "2"}},
    // Home and End in every form.
    {"Home/End CSI H F", "\x1b[H\x1b[F", {Scan(71), Scan(79)}},
    {"Home/End SS3 H F", "\x1bOH\x1bOF", {Scan(71), Scan(79)}},
    {"Home/End VT220 1~ 4~", "\x1b[1~\x1b[4~", {Scan(71), Scan(79)}},
    {"Home/End rxvt 7~ 8~", "\x1b[7~\x1b[8~", {Scan(71), Scan(79)}},
    {"Ins Del PgUp PgDn", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {Scan(82), Scan(83), Scan(73), Scan(81)}},
    // st's own forms outside keypad-transmit mode.
    {"st Delete and Insert", "\x1b[P\x1b[4h", {Scan(83), Scan(82)}},
    {"st Shift+Insert and Ctrl+Insert", "\x1b[4l\x1b[L", {Scan(82), Scan(146)}},
    {"st Shift+Delete", "\x1b[2K", {Scan(83)}},
    {"st Shift+Home, Ctrl+End, Shift+End", "\x1b[2J\x1b[J\x1b[K", {Scan(71), Scan(117), Scan(79)}},
    // Function keys.
    {"F1-F4 SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {Scan(59), Scan(60), Scan(61), Scan(62)}},
    {"F1-F5 rxvt", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~",
     {Scan(59), Scan(60), Scan(61), Scan(62), Scan(63)}},
    {"F1-F5 Linux console", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
     {Scan(59), Scan(60), Scan(61), Scan(62), Scan(63)}},
    {"F6-F10", "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", {Scan(64), Scan(65), Scan(66), Scan(67), Scan(68)}},
    {"F11 F12", "\x1b[23~\x1b[24~", {Scan(133), Scan(134)}},
    {"F13-F20 are Shift+F3-F10", "\x1b[25~\x1b[26~\x1b[28~\x1b[29~\x1b[31~\x1b[32~\x1b[33~\x1b[34~",
     {Scan(86), Scan(87), Scan(88), Scan(89), Scan(90), Scan(91), Scan(92), Scan(93)}},
    // Modifiers, xterm style.
    {"Ctrl+arrows", "\x1b[1;5A\x1b[1;5B\x1b[1;5D\x1b[1;5C", {Scan(141), Scan(145), Scan(115), Scan(116)}},
    {"Alt+arrows", "\x1b[1;3A\x1b[1;3B\x1b[1;3D\x1b[1;3C", {Scan(152), Scan(160), Scan(155), Scan(157)}},
    {"Shift+arrows read as arrows", "\x1b[1;2A\x1b[1;2D", {Scan(72), Scan(75)}},
    {"Meta reads as Alt", "\x1b[1;9A", {Scan(152)}},
    {"Ctrl+Shift reads as Ctrl", "\x1b[1;6D", {Scan(115)}},
    {"Alt outranks Ctrl", "\x1b[1;7C", {Scan(157)}},
    {"Ctrl+Home Ctrl+End", "\x1b[1;5H\x1b[1;5F", {Scan(119), Scan(117)}},
    {"Alt+Home Alt+End", "\x1b[1;3H\x1b[1;3F", {Scan(151), Scan(159)}},
    {"modified editing keys", "\x1b[5;5~\x1b[6;5~\x1b[2;5~\x1b[3;5~\x1b[2;3~\x1b[3;3~\x1b[5;3~\x1b[6;3~",
     {Scan(132), Scan(118), Scan(146), Scan(147), Scan(162), Scan(163), Scan(153), Scan(161)}},
    {"Shift+Del reads as Del", "\x1b[3;2~", {Scan(83)}},
    {"Shift/Ctrl/Alt+F1", "\x1b[1;2P\x1b[1;5P\x1b[1;3P", {Scan(84), Scan(94), Scan(104)}},
    {"Shift/Ctrl/Alt+F4", "\x1b[1;2S\x1b[1;5S\x1b[1;3S", {Scan(87), Scan(97), Scan(107)}},
    {"Shift/Ctrl/Alt+F5", "\x1b[15;2~\x1b[15;5~\x1b[15;3~", {Scan(88), Scan(98), Scan(108)}},
    {"Shift/Ctrl/Alt+F10", "\x1b[21;2~\x1b[21;5~\x1b[21;3~", {Scan(93), Scan(103), Scan(113)}},
    {"Shift/Ctrl/Alt+F11", "\x1b[23;2~\x1b[23;5~\x1b[23;3~", {Scan(135), Scan(137), Scan(139)}},
    {"Shift/Ctrl/Alt+F12", "\x1b[24;2~\x1b[24;5~\x1b[24;3~", {Scan(136), Scan(138), Scan(140)}},
    {"old xterm SS3 with modifier", "\x1bO5A\x1bO2P\x1bO1;5D", {Scan(141), Scan(84), Scan(115)}},
    {"empty first parameter", "\x1b[;5A", {Scan(141)}},
    // Modifiers, rxvt style.
    {"rxvt Shift+arrows", "\x1b[a\x1b[b\x1b[c\x1b[d", {Scan(72), Scan(80), Scan(77), Scan(75)}},
    {"rxvt Ctrl+arrows", "\x1bOa\x1bOb\x1bOc\x1bOd", {Scan(141), Scan(145), Scan(116), Scan(115)}},
    {"rxvt Ctrl/Shift/Ctrl+Shift keys", "\x1b[11^\x1b[23$\x1b[7^\x1b[8^\x1b[2@",
     {Scan(94), Scan(135), Scan(119), Scan(117), Scan(146)}},
    {"rxvt Ctrl+F13 is Ctrl+F3", "\x1b[25^", {Scan(96)}},
    {"rxvt Alt as Esc prefix", "\x1b\x1b[A\x1b\x1bOD\x1b\x1b[5~", {Scan(152), Scan(155), Scan(153)}},
    {"Esc prefix with xterm modifiers", "\x1b\x1b[1;5C", {Scan(157)}},
    {"Esc prefix on a Linux F key", "\x1b\x1b[[A", {Scan(104)}},
    // The numeric pad.
    {"pad digits in application mode", "\x1bOp\x1bOq\x1bOr\x1bOs\x1bOt\x1bOu\x1bOv\x1bOw\x1bOx\x1bOy",
     {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
    {"pad operators", "\x1bOk\x1bOm\x1bOj\x1bOo\x1bOn\x1bOl\x1bOX", {"+", "-", "*", "/", ".", ",", "="}},
    {"pad Enter", "\x1bOM", {kEnter}},
    {"pad 5 without Num Lock", "\x1bOE\x1b[E\x1b[G", {Scan(76), Scan(76), Scan(76)}},
    {"Ctrl+pad 5", "\x1b[1;5E", {Scan(143)}},
    {"Shift+Tab", "\x1b[Z", {Scan(15)}},
    // Alt with a character key.
    {"Alt+letters, first and last of each row", "\x1bq\x1bp\x1b" "a\x1bl\x1bz\x1bm",
     {Scan(16), Scan(25), Scan(30), Scan(38), Scan(44), Scan(50)}},
    {"Alt+capital reads as Alt+letter", "\x1bQ\x1bM", {Scan(16), Scan(50)}},
    {"Alt+digits", "\x1b" "1\x1b" "9\x1b" "0", {Scan(120), Scan(128), Scan(129)}},
    {"Alt+shifted digit reads as Alt+digit", "\x1b!\x1b)", {Scan(120), Scan(129)}},
    {"Alt+- = [ ] ; ' ` \\ , . /", "\x1b-\x1b=\x1b[\x1b]\x1b;\x1b'\x1b`\x1b\\\x1b,\x1b.\x1b/",
     {Scan(130), Scan(131), Scan(26), Scan(27), Scan(39), Scan(40), Scan(41), Scan(43), Scan(51), Scan(52),
      Scan(53)}},
    {"Alt+Shift+O and Alt+Shift+P at the end", "\x1bO\x1bP", {Scan(24), Scan(25)}},
    {"Alt+Backspace, Alt+Enter, Alt+Tab", "\x1b\x7f\x1b\b\x1b\r\x1b\t", {Scan(14), Scan(14), Scan(28), Scan(165)}},
    {"Esc before a key without an Alt code", "\x1b \x1b\x01", {kEscKey, " ", kEscKey, Ch(1)}},
    {"Esc before a UTF-8 character", "\x1b\xc3\xa9", {kEscKey, Ch(130)}},
    {"Alt+[ broken by a control", "\x1b[\r\x1bO\x7f", {Scan(26), kEnter, Scan(24), Ch(8)}},
    {"Alt+] broken by a sequence", "\x1b]\x1b[A", {Scan(27), Scan(72)}},
    // Esc Esc.
    {"two Escs", "\x1b\x1b", {kEscKey, kEscKey}},
    {"three Escs", "\x1b\x1b\x1b", {kEscKey, kEscKey, kEscKey}},
    {"Esc, then Alt+a", "\x1b\x1b" "a", {kEscKey, Scan(30)}},
    {"Esc, then a pad key without an Alt code", "\x1b\x1bOk", {kEscKey, "+"}},
    {"Esc, then a broken sequence", "\x1b\x1b[1\r", {kEscKey, kEnter}},
    // Broken sequences drop only their own bytes.
    {"CSI broken by Enter", "\x1b[1\r", {kEnter}},
    {"CSI broken by a new sequence", "\x1b[1;\x1b[B", {Scan(80)}},
    {"CSI broken by UTF-8", "\x1b[2\xc3\xa9", {Ch(130)}},
    {"Linux F key broken", "\x1b[[\r", {kEnter}},
    {"OSC broken by a new sequence", "\x1b]0;ti\x1b[A", {Scan(72)}},
    {"incomplete CSI at the end", "a\x1b[1;5", {"a"}},
};
// clang-format on

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeyTable : public ::testing::TestWithParam<KeyCase> {};

// The trace shows the bytes themselves, since the test's name gives only the case's description.
TEST_P(KeyTable, SameKeysHoweverTheBytesAreSplit) {
    const KeyCase& c = GetParam();
    SCOPED_TRACE(Printable(c.bytes));
    ExpectSameKeysHoweverSplit(c.bytes, c.keys);
}

// googletest takes only letters, digits and underscores in a parameter's name, so the other
// characters become underscores. The cast is needed because isalnum is undefined for negative
// values other than EOF.
std::string CaseName(const std::string& name) {
    std::string out;
    for (char c : name) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return out;
}

// The index keeps names apart that CaseName makes equal. The first case is called
// 0_letters__digits__punctuation. The indexes follow the table's order, so a case put in the
// middle renames those after it.
INSTANTIATE_TEST_SUITE_P(Keys, KeyTable, ::testing::ValuesIn(kKeyCases), [](const auto& info) {
    return std::to_string(info.index) + "_" + CaseName(info.param.name);
});

// What came after an Esc: the key that Alt was held with, Shift kept, for a key sent as Esc before
// it (or a multiplexer's Esc and a key typed within its escape wait, passed on in one write).
const KeyCase kAfterEscCases[] = {
    {"a multiplexer's Esc and x", "\x1bx", {"x"}},
    {"Shift kept, which the Alt scan code drops", "\x1bN\x1b!", {"N", "!"}},
    {"Esc and Backspace, Enter, Tab", "\x1b\x7f\x1b\r\x1b\n\x1b\t", {Ch(8), kEnter, kEnter, Ch(9)}},
    {"Esc and a key without a character", "\x1b\x1b[A\x1b\x1b[1;5C", {Scan(72), Scan(116)}},
    {"Esc and [ or O settled alone", "\x1b[", {"["}},
    {"Esc and O settled alone", "\x1bO", {"O"}},
    {"Esc and ] broken by a sequence", "\x1b]\x1b[A", {"]", ""}},
    {"keys without an Esc before them", "a\x1b[A\x1b[1;3A", {"", "", ""}},
    {"Esc, then Esc and a",
     "\x1b\x1b"
     "a",
     {"", "a"}},
};

// Reads the same kind of table through afterEsc instead of text. For Esc and "!" the text is the
// scan code 120, the same as for Alt+1, and afterEsc is what still tells the two apart. An Alt
// given as an xterm modifier, as in Esc [1;3A, leaves afterEsc empty, since no Esc came before a
// whole key there.
TEST(KeyDecoder, AKeyAfterAnEscIsKeptBesideItsKeyText) {
    for (const KeyCase& c : kAfterEscCases) {
        SCOPED_TRACE(c.name);
        ExpectSameKeysHoweverSplit(c.bytes, c.keys, {}, AfterEscs);
    }
}

// A terminal whose locale is ISO-8859-1 types one byte a character; what code page 437 lacks
// types nothing.
const KeyCase kLatin1Cases[] = {
    {"accented letters", "caf\xe9 \xfc", {"c", "a", "f", Ch(130), " ", Ch(129)}},
    {"sharp s, degree, no-break space", "\xdf\xb0\xa0", {Ch(225), Ch(248), Ch(255)}},
    {"characters code page 437 lacks",
     "\xa4\xbe\xc0"
     "a",
     {"a"}},
    {"C1 controls",
     "\x85\x9b"
     "a",
     {"a"}},
    {"UTF-8 is read byte by byte", "\xc3\xa9", {}},  // A tilde, copyright sign: both lacking
    {"Esc before a character", "\x1b\xe9", {kEscKey, Ch(130)}},
    {"sequences as ever", "\x1b[A\xe9\x1b[3~", {Scan(72), Ch(130), Scan(83)}},
};

// The bytes C3 A9 show the difference from the default: kKeyCases expects e acute from them, while
// here they are two characters that code page 437 lacks and type nothing. Escape sequences are
// ASCII and must decode alike under both.
TEST(KeyDecoder, ASingleByteCharsetTypesOneByteACharacter) {
    for (const KeyCase& c : kLatin1Cases) {
        SCOPED_TRACE(c.name);
        ExpectSameKeysHoweverSplit(c.bytes, c.keys, {.taught = {}, .latin1 = true});
    }
}

// Sequences no key uses, each consumed to its end: the "z" after it is the only key, however the
// bytes are split.
struct UnknownCase {
    // There is no list of expected keys, because the answer is the same in each case: the sequence
    // gives nothing.
    const char* name;
    std::string bytes;
};

// The X10 mouse form has no final byte to look for: exactly three raw bytes follow Esc [M, and
// they may be anything. In the case with high bytes the second of them is an Esc, which must be
// taken as data and not as the start of a sequence.
const UnknownCase kUnknownCases[] = {
    {"device attributes reply", "\x1b[?1;2c"},
    {"secondary attributes reply", "\x1b[>0;95;0c"},
    {"bracketed paste marks", "\x1b[200~\x1b[201~"},
    {"unused tilde numbers", "\x1b[0~\x1b[9~\x1b[16~\x1b[22~\x1b[99~\x1b[9999~"},
    {"number too large", "\x1b[123456789~"},
    {"unused final", "\x1b[1;5X\x1b[y"},
    {"letter key with a count", "\x1b[5A"},
    {"too many parameters", "\x1b[1;2;3A\x1b[1;2;3;4~"},
    {"modifyOtherKeys form", "\x1b[27;5;9~"},
    {"CSI u form", "\x1b[9;5u"},
    {"sub-parameters", "\x1b[1:5A"},
    {"intermediate byte", "\x1b[1 q\x1b[?2$y\x1b[1;2$y"},
    {"rxvt arrow with parameters", "\x1b[1a"},
    {"cursor position report", "\x1b[12;40R"},
    {"focus in and out", "\x1b[I\x1b[O"},
    {"SGR mouse", "\x1b[<0;10;20M\x1b[<0;10;20m"},
    {"X10 mouse", "\x1b[M !\x7f"},
    {"X10 mouse with high bytes", "\x1b[M\xff\x1b\x9b"},
    {"unused SS3 final", "\x1bOz\x1bO1;5z\x1bO~"},
    {"SS3 with too many parameters", "\x1bO1;2;3A"},
    {"unused Linux console key", "\x1b[[Z"},
    {"OSC ended by BEL", "\x1b]0;title\x07"},
    {"OSC ended by ST", "\x1b]11;rgb:0000/0000/0000\x1b\\"},
    {"DCS", "\x1bP1$r0m\x1b\\"},
    {"empty OSC", "\x1b]\x07"},
    {"overlong CSI", "\x1b[" + std::string(100, '1') + "m"},
    {"overlong CSI of separators", "\x1b[" + std::string(200, ';') + "~"},
    {"overlong meta-prefixed CSI", "\x1b\x1b[" + std::string(50, '2') + "~"},
    {"overlong OSC", "\x1b]" + std::string(500, 'x') + "\x07"},
    {"overlong DCS ended by ST", "\x1bP" + std::string(300, 'y') + "\x1b\\"},
    {"overlong OSC ended by ST", "\x1b]" + std::string(40, 'x') + "\x1b\\"},
};

// googletest finds this by the argument's type and prints the name; without it the case would be
// shown as raw bytes.
void PrintTo(const UnknownCase& c, std::ostream* os) { *os << c.name; }

class UnknownTable : public ::testing::TestWithParam<UnknownCase> {};

// The added z catches both mistakes. If the sequence ends too early, its tail shows up as keys
// before the z; if it ends too late, the z is swallowed and the list is empty.
TEST_P(UnknownTable, ConsumedWholeWithoutLeaking) {
    const UnknownCase& c = GetParam();
    SCOPED_TRACE(Printable(c.bytes));
    // The cuts run over the longer string, so one of them falls just between the sequence and the
    // z.
    ExpectSameKeysHoweverSplit(c.bytes + "z", {"z"});
}

INSTANTIATE_TEST_SUITE_P(Unknown, UnknownTable, ::testing::ValuesIn(kUnknownCases),
                         [](const auto& info) {
                             return std::to_string(info.index) + "_" + CaseName(info.param.name);
                         });

// The terminal's answers to the program's queries: set aside whole, each once, with its body,
// whichever way the bytes are split, and never a key; the keys around them come through.
TEST(KeyDecoder, RepliesAreSetAsideNotKeys) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<TerminalReply> replies;
    };
    using enum ReplyKind;
    // Its body alone is 31 characters. The expected reply has an empty body: that the terminal
    // answered is still reported, though the parameters are not kept.
    const std::string xtermAttributes = "64;1;2;6;9;15;16;17;18;21;22;28";
    const Case cases[] = {
        {"device attributes", "\x1b[?62;22c", {{DeviceAttributes, "62;22"}}},
        {"device attributes too long to keep",
         "\x1b[?" + xtermAttributes + "c",
         {{DeviceAttributes, ""}}},
        {"cursor style by ST", "\x1bP1$r2 q\x1b\\", {{ControlString, "1$r2 q"}}},
        {"style not known", "\x1bP0$r\x1b\\", {{ControlString, "0$r"}}},
        {"cursor colour by BEL",
         "\x1b]12;rgb:ffff/0000/ffff\x07",
         {{OperatingSystem, "12;rgb:ffff/0000/ffff"}}},
        {"style, then attributes",
         "\x1bP1$r1 q\x1b\\\x1b[?1;2c",
         {{ControlString, "1$r1 q"}, {DeviceAttributes, "1;2"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The a and z show that neither neighbour is swallowed or held back by the reply.
        const std::string bytes = "a" + c.bytes + "z";
        std::vector<std::vector<std::string>> splits = {{bytes}};
        for (std::size_t at = 1; at < bytes.size(); ++at)
            splits.push_back({bytes.substr(0, at), bytes.substr(at)});
        for (const auto& chunks : splits) {
            KeyDecoder decoder;
            EXPECT_EQ(Describe(Texts(Decode(decoder, chunks))), Describe({"a", "z"}));
            EXPECT_EQ(decoder.takeReplies(), c.replies) << "split after " << chunks[0].size();
            // Taking the replies must also empty the decoder's list, or a caller that asks after
            // each read would act on the same answer again.
            EXPECT_TRUE(decoder.takeReplies().empty()) << "each taken once";
        }
    }
}

// A secondary attributes answer and a cursor position report have no place in the table: dropped,
// neither a key nor a reply.
TEST(KeyDecoder, OnlyTheTablesRepliesAreReplies) {
    // The first of these ends in c just as a device attributes reply does and differs by its >
    // mark, so the final byte alone must not decide. An empty description means that no key came
    // out.
    KeyDecoder decoder;
    EXPECT_EQ(Describe(Texts(Decode(decoder, {"\x1b[>0;95;0c\x1b[12;40R\x1b[?1;2$y"}))), "");
    EXPECT_TRUE(decoder.takeReplies().empty());
}

// Once a sequence is too long, its bytes are no longer all kept, yet the decoder must still see
// where it ends. A byte that breaks it off is not part of it and has to be read afresh: Enter
// stays Enter, and an Esc opens the next sequence.
TEST(KeyDecoder, OverlongSequenceEndedAbnormallyDecodesTheByteThatEndedIt) {
    struct Case {
        const char* name;
        std::string bytes;
        Keys keys;
    };
    // In the last case the opener's two bytes and the x's make kMaxSequenceBytes - 1, so the Esc
    // is the last byte that fits and the [ is the first that does not. The Esc must survive the
    // cut there, or the arrow after it would be lost or typed as letters.
    const Case cases[] = {
        {"CSI broken by Enter", "\x1b[" + std::string(60, '1') + "\r", {kEnter}},
        {"CSI broken by a sequence", "\x1b[" + std::string(60, '1') + "\x1b[A", {Scan(72)}},
        {"OSC broken by a sequence", "\x1b]" + std::string(60, 'x') + "\x1b[B", {Scan(80)}},
        {"OSC broken at the cut",
         "\x1b]" + std::string(kMaxSequenceBytes - 3, 'x') + "\x1b[B",
         {Scan(80)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSameKeysHoweverSplit(c.bytes, c.keys);
    }
}

// Feeds four openers, each followed by 100000 digits in reads of one byte, with no end ever
// coming. The size is measured after each digit, since a bound that held only once the input had
// settled would say nothing about memory in between.
TEST(KeyDecoder, GarbageStreamKeepsPendingBounded) {
    KeyDecoder decoder;
    std::size_t most = 0;
    Presses keys;
    const std::string garbage[] = {"\x1b[", "\x1b]", "\x1bP", "\x1b\x1b["};
    for (const std::string& start : garbage) {
        Append(keys, decoder.feed(start, kStart));
        // All at one instant, so the timeout cannot clear the pending bytes and hide their growth.
        for (int i = 0; i < 100000; ++i) {
            Append(keys, decoder.feed("1", kStart));
            most = std::max(most, decoder.pendingSize());
        }
        // Lets the unfinished sequence time out, so the next opener starts with nothing pending
        // and its digits are not counted as part of the last one.
        Append(keys, decoder.feed("", kStart + kEscTimeout));
    }
    // Checked once on the largest size seen, so a failure gives one message and not one for each
    // of the 400000 digits.
    EXPECT_LE(most, kMaxSequenceBytes);
    EXPECT_EQ(Describe(Texts(keys)), "");
}

// While an answer is owed, one split at any byte, with a gap up to kSplitReplyTimeout, is still
// the answer and types nothing; a lone Esc then waits as long. Owed or not, a long string, as
// long as its bytes keep coming, is taken out whole and its tail never typed.
TEST(KeyDecoder, WhileAnAnswerIsOwedASplitAnswerIsNoKeys) {
    // One millisecond short of the limit: the longest whole-millisecond gap that must still count
    // as one answer.
    const Nanos gap = kSplitReplyTimeout - milliseconds(1);
    for (const std::string answer : {"\x1bP1$r5 q\x1b\\", "\x1b[?64;1;2;6;9;15;16;22c"}) {
        for (std::size_t at = 1; at < answer.size(); ++at) {
            SCOPED_TRACE(Printable(answer) + " split after " + std::to_string(at));
            KeyDecoder decoder;
            decoder.setAnswersOwedUntil(kStart + std::chrono::seconds(1));
            Presses keys = decoder.feed(answer.substr(0, at), kStart);
            // Stands for a wake-up with no input. With the ordinary Esc timeout in force, this is
            // where the first half would be dropped or typed and the rest would then come out as
            // characters.
            Append(keys, decoder.feed("", kStart + gap));
            // The z comes in the same read as the rest of the answer, to show that typing goes on
            // at once after it.
            Append(keys, decoder.feed(answer.substr(at) + "z", kStart + gap));
            EXPECT_EQ(Describe(Texts(keys)), Describe({"z"}));
            EXPECT_EQ(decoder.takeReplies().size(), 1U);
        }
    }
    // The price of the longer wait: while an answer is owed, a real Esc key is also held until
    // kSplitReplyTimeout, because it might be the first byte of that answer.
    KeyDecoder owed;
    owed.setAnswersOwedUntil(kStart + std::chrono::seconds(1));
    EXPECT_EQ(Describe(Texts(owed.feed("\x1b", kStart))), "");
    EXPECT_EQ(owed.deadline(), kStart + kSplitReplyTimeout);
    EXPECT_EQ(Describe(Texts(owed.feed("", kStart + kSplitReplyTimeout))), Describe({kEscKey}));
    KeyDecoder paidUp;  // owed until an instant before the Esc: the Esc's own wait
    // The owed time ends at the very instant the Esc comes, so this also fixes that the end is
    // exclusive: at kStart nothing is owed any more.
    paidUp.setAnswersOwedUntil(kStart);
    paidUp.feed("\x1b", kStart);
    EXPECT_EQ(paidUp.deadline(), kStart + kEscTimeout);
}

// A string below the size limit keeps the deadline set by its first byte, as kTimeoutCases shows.
// With that rule here, the string would be given up at 30 ms and the chunks after it typed as q's.
// So once the string is long, each read must put the deadline off.
TEST(KeyDecoder, ALongStringIsTakenOutWholeNotTyped) {
    for (const bool owed : {false, true}) {
        SCOPED_TRACE(owed ? "owed" : "not owed");
        KeyDecoder decoder;
        // The owed time runs out at 1000 ms, before the string's end arrives at 1010 ms, so the
        // end must be recognised even though nothing is owed by then.
        if (owed) decoder.setAnswersOwedUntil(kStart + std::chrono::seconds(1));
        Presses keys = decoder.feed("\x1bP", kStart);
        // 100 KB, 1 KB every 10 ms: a second in all, far longer than any one wait.
        for (int chunk = 1; chunk <= 100; ++chunk)
            Append(keys, decoder.feed(std::string(1024, 'q'), kStart + milliseconds(10 * chunk)));
        Append(keys, decoder.feed("\x1b\\z", kStart + milliseconds(1010)));
        EXPECT_EQ(Describe(Texts(keys)), Describe({"z"}));
        // Some 100 KB have gone through by now, so the bytes must have been dropped as they came
        // and not gathered until the end.
        EXPECT_LE(decoder.pendingSize(), kMaxSequenceBytes);
    }
}

// Feeds at instants, with the keys each feed must give and the deadline after it.
struct TimedFeed {
    // Counted in milliseconds from kStart; within a case the instants must not go back.
    int atMs;
    std::string bytes;
    Keys keys;
    // Counted from kStart as well, not from the feed: after the feed at 20 ms a deadline of 30 is
    // 10 ms away.
    int deadlineMs;  // -1: kNever
};

struct TimeoutCase {
    const char* name;
    // They all go to one decoder in this order, so what a feed should give depends on those before
    // it.
    std::vector<TimedFeed> feeds;
};

constexpr int kNoDeadline = -1;

// The 30 ms of kEscTimeout is written out here as numbers, so changing that constant means
// changing this table. The deadline itself is already too late: at 30 ms the pending Esc is
// settled before the new bytes are looked at, and [A is typed as two characters. With two Escs at
// 0 and 20 ms, the feed at 30 gives the first and moves the deadline to 50, where the second
// follows.
const TimeoutCase kTimeoutCases[] = {
    {"lone Esc waits for its rest", {{0, "\x1b", {}, 30}, {29, "", {}, 30}}},
    {"lone Esc becomes Esc at its deadline",
     {{0, "\x1b", {}, 30}, {30, "", {kEscKey}, kNoDeadline}}},
    {"rest in time makes a sequence", {{0, "\x1b", {}, 30}, {29, "[A", {Scan(72)}, kNoDeadline}}},
    {"rest too late is typed text",
     {{0, "\x1b", {}, 30}, {30, "[A", {kEscKey, "[", "A"}, kNoDeadline}}},
    {"a later character is not Alt", {{0, "\x1b", {}, 30}, {45, "a", {kEscKey, "a"}, kNoDeadline}}},
    {"the sequence's first byte sets the deadline",
     {{0, "\x1b", {}, 30}, {20, "[1", {}, 30}, {30, "", {}, kNoDeadline}}},
    {"incomplete CSI is dropped, then typing starts afresh",
     {{0, "\x1b[1;", {}, 30}, {30, "", {}, kNoDeadline}, {31, "5A", {"5", "A"}, kNoDeadline}}},
    {"Esc then [ at the deadline is Alt+[",
     {{0, "\x1b[", {}, 30}, {30, "", {Scan(26)}, kNoDeadline}}},
    {"second Esc keeps its own deadline",
     {{0, "\x1b", {}, 30},
      {20, "\x1b", {}, 30},
      {30, "", {kEscKey}, 50},
      {50, "", {kEscKey}, kNoDeadline}}},
    {"keys before an Esc come at once", {{0, "a\x1b[Ab\x1b", {"a", Scan(72), "b"}, 30}}},
    {"incomplete UTF-8 is dropped",
     {{0, "\xe2\x96", {}, 30}, {30, "", {}, kNoDeadline}, {30, "a", {"a"}, kNoDeadline}}},
    {"overlong sequence times out too",
     {{0, "\x1b[" + std::string(40, '1'), {}, 30},
      {30, "", {}, kNoDeadline},
      {31, "5", {"5"}, kNoDeadline}}},
    {"unterminated string times out",
     {{0, "\x1b]0;title", {}, 30}, {10, "more", {}, 30}, {30, "x", {"x"}, kNoDeadline}}},
    {"nothing pending has no deadline",
     {{0, "", {}, kNoDeadline}, {0, "ab", {"a", "b"}, kNoDeadline}}},
};

void PrintTo(const TimeoutCase& c, std::ostream* os) { *os << c.name; }

class TimeoutTable : public ::testing::TestWithParam<TimeoutCase> {};

// The deadline is checked after each feed as well as the keys, because a caller sleeps until that
// instant: one too late would delay an Esc, and one left behind would wake it for nothing.
TEST_P(TimeoutTable, SettlesAtTheDeadline) {
    KeyDecoder decoder;
    for (const TimedFeed& feed : GetParam().feeds) {
        SCOPED_TRACE("feed at " + std::to_string(feed.atMs) + " ms: " + Printable(feed.bytes));
        Nanos at = kStart + milliseconds(feed.atMs);
        EXPECT_EQ(Describe(Texts(decoder.feed(feed.bytes, at))), Describe(feed.keys));
        // kNever is no offset from kStart, so the mark for it has to be translated apart from the
        // rest.
        Nanos expected =
            feed.deadlineMs == kNoDeadline ? kNever : kStart + milliseconds(feed.deadlineMs);
        EXPECT_EQ(decoder.deadline(), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Timeouts, TimeoutTable, ::testing::ValuesIn(kTimeoutCases),
                         [](const auto& info) {
                             return std::to_string(info.index) + "_" + CaseName(info.param.name);
                         });

// Key strings that terminfo names, taught on top of the built-in forms.
struct TaughtCase {
    const char* name;
    // Taught in this order before the bytes come; the case that teaches one sequence twice depends
    // on it.
    std::vector<std::pair<std::string, std::string>> taught;
    std::string bytes;
    Keys keys;
};

// The longest match wins, whoever supplied it. With Esc [2 taught as x, Esc [23~ is still F11,
// five bytes against three; but when Enter breaks the built-in form off, the taught three bytes
// match and give x, then Enter. With Esc O and Esc Ow Esc Ow taught, nine bytes of Esc Ow repeated
// give y for the first six, and the last three are the built-in pad 7, which beats the taught two.
// The entries named as ignored must leave the decoder as if nothing had been taught.
const TaughtCase kTaughtCases[] = {
    {"a form the decoder does not know", {{"\x1b[224z", Scan(59)}}, "\x1b[224z", {Scan(59)}},
    {"a tie goes to the taught text",
     {{"\x1b[11~", Scan(84)}},
     "\x1b[11~\x1b[12~",
     {Scan(84), Scan(60)}},
    {"the longer built-in form wins", {{"\x1b[2", "x"}}, "\x1b[23~", {Scan(133)}},
    {"a taught prefix wins over a broken form", {{"\x1b[2", "x"}}, "\x1b[2\r", {"x", kEnter}},
    {"the longest taught form wins",
     {{"\x1bO", "x"}, {"\x1bOw\x1bOw", "y"}},
     "\x1bOw\x1bOw\x1bOw",
     {"y", "7"}},
    {"a taught form waits for its rest", {{"ab", "x"}}, "abac", {"x", "a", "c"}},
    {"a taught form overrides a byte", {{"\x7f", Ch(127)}}, "\x7f\b", {Ch(127), Ch(8)}},
    {"teaching twice keeps the last",
     {{"\x1b[224z", Scan(59)}, {"\x1b[224z", Scan(60)}},
     "\x1b[224z",
     {Scan(60)}},
    {"empty sequence ignored", {{"", "x"}}, "a", {"a"}},
    {"empty key text ignored", {{"\x1b[224z", ""}}, "\x1b[224z", {}},
    {"two characters without code 0 ignored", {{"\x1b[224z", "ab"}}, "\x1b[224z", {}},
    {"too long a sequence ignored",
     {{"\x1b[" + std::string(kMaxSequenceBytes, '1') + "z", "x"}},
     "\x1b[" + std::string(kMaxSequenceBytes, '1') + "z",
     {}},
};

void PrintTo(const TaughtCase& c, std::ostream* os) { *os << c.name; }

class TaughtTable : public ::testing::TestWithParam<TaughtCase> {};

// Each split matters here more than elsewhere: a taught form that is also the start of a longer
// one must not be given out at the end of a read, while the longer one may still come.
TEST_P(TaughtTable, LongestMatchWins) {
    const TaughtCase& c = GetParam();
    SCOPED_TRACE(Printable(c.bytes));
    // The braces fill Setup's first member only, so the charset stays UTF-8.
    ExpectSameKeysHoweverSplit(c.bytes, c.keys, {c.taught});
}

INSTANTIATE_TEST_SUITE_P(Taught, TaughtTable, ::testing::ValuesIn(kTaughtCases),
                         [](const auto& info) {
                             return std::to_string(info.index) + "_" + CaseName(info.param.name);
                         });

}  // namespace
}  // namespace sneer::testing

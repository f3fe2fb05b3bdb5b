// The code page 437 tables: the glyph of each byte, the ASCII stand-ins and the way back.
#include <gtest/gtest.h>

#include <set>

#include "console/Cp437.h"

namespace sneer::testing {
namespace {

struct KnownGlyph {
    std::uint8_t byte;
    char32_t unicode;
};

// One or more from each stretch of the table, and the bytes the game draws.
constexpr KnownGlyph kKnown[] = {
    {0, U' '},        {1, U'\u263A'},   {2, U'\u263B'},   {3, U'\u2665'},   {15, U'\u263C'},
    {16, U'\u25BA'},  {31, U'\u25BC'},  {32, U' '},       {'$', U'$'},      {'~', U'~'},
    {127, U'\u2302'}, {128, U'\u00C7'}, {158, U'\u20A7'}, {159, U'\u0192'}, {169, U'\u2310'},
    {176, U'\u2591'}, {177, U'\u2592'}, {178, U'\u2593'}, {179, U'\u2502'}, {196, U'\u2500'},
    {205, U'\u2550'}, {218, U'\u250C'}, {219, U'\u2588'}, {223, U'\u2580'}, {224, U'\u03B1'},
    {225, U'\u00DF'}, {230, U'\u00B5'}, {249, U'\u2219'}, {250, U'\u00B7'}, {254, U'\u25A0'},
    {255, U'\u00A0'},
};

TEST(Cp437, KnownBytesShowTheirGlyphs) {
    for (const KnownGlyph& k : kKnown) EXPECT_EQ(Cp437ToUnicode(k.byte), k.unicode) << int(k.byte);
}

// No glyph appears twice (byte 0 shows as the space), so every glyph finds its way back.
TEST(Cp437, EveryByteFromOneOnHasItsOwnGlyphAndComesBack) {
    std::set<char32_t> seen;
    for (int byte = 1; byte < 256; ++byte) {
        const char32_t ch = Cp437ToUnicode(static_cast<std::uint8_t>(byte));
        EXPECT_TRUE(seen.insert(ch).second)
            << "byte " << byte << " repeats U+" << std::hex << unsigned(ch);
        EXPECT_EQ(UnicodeToCp437(ch), byte);
        if (byte < 32 || byte >= 127) {
            EXPECT_GE(ch, 0xA0u) << "byte " << byte << " shows as a control character";
        }
    }
}

TEST(Cp437, UnicodeWayBackKeepsAsciiAndRefusesTheUnknown) {
    for (char32_t ch = 0; ch < 0x80; ++ch) EXPECT_EQ(UnicodeToCp437(ch), int(ch));
    EXPECT_EQ(UnicodeToCp437(U'\u263A'), 1);
    EXPECT_EQ(UnicodeToCp437(U'\u2593'), 178);
    EXPECT_EQ(UnicodeToCp437(U'\u00E9'), 130);
    EXPECT_EQ(UnicodeToCp437(U'\u20AC'), -1);  // the euro sign is not in the code page
    EXPECT_EQ(UnicodeToCp437(U'\u4E00'), -1);
    EXPECT_EQ(UnicodeToCp437(U'\U0001F600'), -1);
}

TEST(Cp437, AsciiStandInsAreOnePrintableCharacter) {
    for (int byte = 0; byte < 256; ++byte) {
        const std::string_view standIn = Cp437ToAscii(static_cast<std::uint8_t>(byte));
        ASSERT_EQ(standIn.size(), 1u) << byte;
        EXPECT_GE(standIn[0], ' ') << byte;
        EXPECT_LE(standIn[0], '~') << byte;
        if (byte >= 32 && byte < 127) {
            EXPECT_EQ(standIn[0], byte);
        }
    }
    struct StandIn {
        std::uint8_t byte;
        char ascii;
    };
    constexpr StandIn kStandIns[] = {{0, ' '},   {1, '@'},   {2, '@'},   {178, '#'},
                                     {219, '#'}, {179, '|'}, {196, '-'}, {205, '='},
                                     {218, '+'}, {130, 'e'}, {255, ' '}};
    for (const StandIn& s : kStandIns) EXPECT_EQ(Cp437ToAscii(s.byte)[0], s.ascii) << int(s.byte);
}

}  // namespace
}  // namespace sneer::testing

// What QueryTerminalCaps makes of TERM and the locale: real terminfo entries, a missing or unknown
// TERM (plain ANSI, and nothing printed), and the locale's character set.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

#include <unistd.h>

#include "platform/TerminalCaps.h"
#include "tests/support/Latin1Locale.h"

namespace sneer::testing {
namespace {

// Sets TERM (or unsets it, for nullptr) for one test and puts the old value back.
class TermVariable {
public:
    explicit TermVariable(const char* value) {
        if (const char* old = std::getenv("TERM")) old_ = old;
        if (value != nullptr) {
            setenv("TERM", value, 1);
        } else {
            unsetenv("TERM");
        }
    }
    ~TermVariable() {
        if (old_) {
            setenv("TERM", old_->c_str(), 1);
        } else {
            unsetenv("TERM");
        }
    }

private:
    std::optional<std::string> old_;
};

struct TermCase {
    const char* term;
    int colours;
    bool cursorShapes;
    bool lastColumnWraps;
};

constexpr TermCase kTermCases[] = {
    {"xterm-256color", 256, true, false},
    {"xterm", 8, true, false},
    {"screen", 8, true, false},
    {"linux", 8, false, false},
    {"vt100", 8, false, false},  // no colours in terminfo: the ANSI eight anyway
    {"dumb", 8, false, true},    // wraps at the last column at once
    {"no-such-terminal-anywhere", 8, false, false},  // unknown to terminfo
    {"xterm-no-such-variant", 8, true, false},  // unknown, but named like one that takes shapes
    {"", 8, false, false},
    {nullptr, 8, false, false},
};

TEST(TerminalCaps, TermNamesTheTerminal) {
    for (const TermCase& c : kTermCases) {
        SCOPED_TRACE(c.term != nullptr ? c.term : "(unset)");
        TermVariable term(c.term);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const TerminalCaps caps = QueryTerminalCaps(STDOUT_FILENO);
        const std::string out = ::testing::internal::GetCapturedStdout();
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(caps.colours, c.colours);
        EXPECT_EQ(caps.cursorShapes, c.cursorShapes);
        EXPECT_EQ(caps.lastColumnWraps, c.lastColumnWraps);
        EXPECT_EQ(out, "") << "nothing may be printed over the game";
        EXPECT_EQ(err, "");
    }
}

// Sets LC_CTYPE for one test and puts the old one back.
class CtypeLocale {
public:
    CtypeLocale() : old_(std::setlocale(LC_CTYPE, nullptr)) {}
    ~CtypeLocale() { std::setlocale(LC_CTYPE, old_.c_str()); }
    bool set(const char* name) { return std::setlocale(LC_CTYPE, name) != nullptr; }

private:
    std::string old_;
};

bool AllZero(const Charset& charset) {
    for (char32_t ch : charset.upperHalf)
        if (ch != 0) return false;
    return true;
}

TEST(TerminalCaps, CharsetFollowsTheLocale) {
    TermVariable term("xterm");
    CtypeLocale locale;
    ASSERT_TRUE(locale.set("C.UTF-8"));
    TerminalCaps caps = QueryTerminalCaps(STDOUT_FILENO);
    EXPECT_TRUE(caps.charset.utf8);
    EXPECT_TRUE(caps.typedCharset.utf8);

    // Plain ASCII is shown in the stand-ins, while what is typed is still read as UTF-8.
    ASSERT_TRUE(locale.set("C"));
    caps = QueryTerminalCaps(STDOUT_FILENO);
    EXPECT_FALSE(caps.charset.utf8);
    EXPECT_TRUE(AllZero(caps.charset));
    EXPECT_TRUE(caps.typedCharset.utf8);
}

TEST(TerminalCaps, ASingleByteLocaleGivesItsCharactersBothWays) {
    const Latin1Locale latin1;
    if (!latin1.available()) GTEST_SKIP() << "localedef cannot make " << Latin1Locale::kName;
    TermVariable term("xterm");
    const char* oldPath = std::getenv("LOCPATH");
    const std::string savedPath = oldPath != nullptr ? oldPath : "";
    setenv("LOCPATH", latin1.path().c_str(), 1);
    {
        CtypeLocale locale;
        ASSERT_TRUE(locale.set(Latin1Locale::kName));
        const TerminalCaps caps = QueryTerminalCaps(STDOUT_FILENO);
        for (const Charset& charset : {caps.charset, caps.typedCharset}) {
            EXPECT_FALSE(charset.utf8);
            EXPECT_EQ(charset.upperHalf[0xe9 - 128], U'\u00e9');
            EXPECT_EQ(charset.upperHalf[0xa0 - 128], U'\u00a0');
            EXPECT_EQ(charset.upperHalf[0xff - 128], U'\u00ff');
            EXPECT_EQ(charset.upperHalf[0x85 - 128], U'\u0085');  // a C1 control
        }
    }
    if (oldPath != nullptr)
        setenv("LOCPATH", savedPath.c_str(), 1);
    else
        unsetenv("LOCPATH");
}

}  // namespace
}  // namespace sneer::testing

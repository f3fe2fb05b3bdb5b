// What QueryTerminalCaps makes of TERM and the locale: real terminfo entries, a missing or unknown
// TERM (plain ANSI, and nothing printed), and the locale's character set.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

#include <unistd.h>

#include "platform/TerminalCaps.h"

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

TEST(TerminalCaps, Utf8FollowsTheLocale) {
    TermVariable term("xterm");
    const std::string old = std::setlocale(LC_CTYPE, nullptr);
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    EXPECT_TRUE(QueryTerminalCaps(STDOUT_FILENO).utf8);
    std::setlocale(LC_CTYPE, "C");
    EXPECT_FALSE(QueryTerminalCaps(STDOUT_FILENO).utf8);
    std::setlocale(LC_CTYPE, old.c_str());
}

}  // namespace
}  // namespace sneer::testing

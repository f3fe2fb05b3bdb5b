// The real binary on a terminal whose locale is ISO-8859-1: a letter typed in that set reaches
// the answer line and shows there in that set. The game runs on a pseudo-terminal of the test's
// own, since tmux reads what a program writes only as UTF-8; what the game sends is read as
// ISO-8859-1 and shown in libvterm. Coordinates: terminal rows and columns counted from 1.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/support/Latin1.h"
#include "tests/support/Latin1Locale.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/Subprocess.h"
#include "tests/support/VtermScreen.h"

namespace sneer::testing {
namespace {

using namespace std::chrono_literals;

constexpr auto kWait = 10s;

// The game on the pseudo-terminal and the screen it has drawn there so far.
class GameOnLatin1Terminal {
public:
    explicit GameOnLatin1Terminal(const Latin1Locale& locale) {
        const int slave = pty_.openSlave();
        const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
        ChildOptions options;
        options.env = {
            {{"TERM", "xterm"}, {"LANG", Latin1Locale::kName}, {"LOCPATH", locale.path()}},
            {"LC_ALL", "LC_CTYPE"}};
        options.in = slave;
        options.out = slave;
        options.err = devNull;
        options.controllingTty = pty_.slaveName();
        pid_ = StartChild({MEAN_SNEER_BINARY}, options);
        close(slave);
        close(devNull);
    }
    ~GameOnLatin1Terminal() {
        if (pid_ > 0) WaitForChild(pid_, std::chrono::steady_clock::now());
    }

    void type(const std::string& bytes) { pty_.write(bytes); }

    // Waits for the row (trailing spaces dropped) to read text; prints the screen when it does not.
    bool waitForRow(int row, const std::string& text) {
        const auto deadline = std::chrono::steady_clock::now() + kWait;
        for (;;) {
            if (screen_.block(row, row) == text) return true;
            if (pty_.hungUp() || std::chrono::steady_clock::now() >= deadline) break;
            std::string bytes;
            if (pty_.readSome(bytes, 100ms)) screen_.feed(Latin1ToUtf8(bytes));
        }
        ADD_FAILURE() << "row " << row << " never read [" << text << "]\n" << screen_.picture();
        return false;
    }

    // The exit status once the game has ended, reading its output meanwhile.
    int end() {
        const ChildEnd result = WaitForChild(pid_, std::chrono::steady_clock::now() + kWait, [&] {
            std::string bytes;
            if (pty_.readSome(bytes, 10ms)) screen_.feed(Latin1ToUtf8(bytes));
        });
        pid_ = 0;
        return result.code();
    }

private:
    PseudoTerminal pty_{25, 80};
    VtermScreen screen_{25, 80};
    pid_t pid_ = 0;
};

TEST(Latin1Terminal, ALetterTypedInTheLocalesSetShowsInTheAnswerLine) {
    const Latin1Locale locale;
    if (!locale.available()) GTEST_SKIP() << "localedef cannot make " << Latin1Locale::kName;
    GameOnLatin1Terminal game(locale);
    ASSERT_TRUE(game.waitForRow(13, std::string(15, ' ') + "Press <c> to choose video mode"));
    game.type("c");
    ASSERT_TRUE(game.waitForRow(24, "?"));
    // e acute, then the UTF-8 form of an a umlaut, which in ISO-8859-1 is A tilde and the
    // currency sign, two characters code page 437 lacks: they type nothing.
    game.type("\xe9");
    ASSERT_TRUE(game.waitForRow(24, "? \xc3\xa9"));
    game.type("\xc3\xa4"
              "t\xe9");
    ASSERT_TRUE(game.waitForRow(24, "? \xc3\xa9t\xc3\xa9"));
    game.type("\r");
    ASSERT_TRUE(game.waitForRow(23, "? \xc3\xa9t\xc3\xa9"));
    game.type("q");
    EXPECT_EQ(game.end(), 0);
}

}  // namespace
}  // namespace sneer::testing

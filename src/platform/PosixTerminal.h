// The real terminal: standard input and output in raw mode on termios, waits in ppoll with a
// deadline, drawing through Renderer, and the terminal given back on every way out.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/Screen.h"
#include "console/Time.h"
#include "platform/TerminalProfile.h"
#include "terminal/ByteTerminal.h"
#include "terminal/CursorStyleQuery.h"

namespace sneer {

class Clock;

// True when standard input and standard output are both terminals.
bool StandardStreamsAreTerminals();

// The profile of the terminal on standard output, read once, in the character set the
// environment's locale names.
TerminalProfile StandardOutputProfile();

class PosixTerminal final : public ByteTerminal {
public:
    // Saves the terminal's settings and installs the signal handlers. Needs
    // StandardStreamsAreTerminals(). The key decoder learns the key strings terminfo names for
    // the terminal and the character set its typed bytes are in. The terminal itself is taken at
    // the first frame, read or bell (see takeTerminal).
    explicit PosixTerminal(Clock& clock, TerminalProfile profile = StandardOutputProfile());
    // Gives the terminal back if finish has not (an exception or a signal unwound the program).
    ~PosixTerminal() override;

    void present(const Screen& screen, bool blinkOn) override;
    // The raw read under readKeys: what standard input holds, at most maxBytes.
    void readBytes(Nanos deadline, std::size_t maxBytes, std::string& bytes) override;
    Nanos timeHeld() const override { return timeHeld_; }
    void bell() override;
    void finish(const Screen& screen) override;

    // Extra key strings that terminfo names for this terminal, as (bytes, key text) pairs, as
    // the key decoder has learnt them.
    std::vector<std::pair<std::string, std::string>> terminfoKeys() const;

private:
    // Takes the terminal's answers to the cursor style query: the style it had, and the device
    // attributes answer that ends the queries.
    void replied(const TerminalReply& reply) override;
    // Does what the query's policy says to an answer (reply) or to the wait for it running out.
    void act(CursorQueryAction action, const TerminalReply& reply);
    // Restores the terminal at once (idempotent).
    void restore();

    // fd 2 pointed at /dev/null for as long as the terminal is in use, so that no library's
    // diagnostics land on the game's screen; put back for messages after the terminal is given back.
    class DivertedStandardError {
    public:
        DivertedStandardError();
        ~DivertedStandardError() { putBack(); }
        DivertedStandardError(const DivertedStandardError&) = delete;
        DivertedStandardError& operator=(const DivertedStandardError&) = delete;
        void putBack();

    private:
        int saved_ = -1;
    };

    // Starts the guardian, then enters raw mode without echo and signal keys, with the
    // keypad-transmit mode on and the cursor hidden, sent with the first frame. Done at the first
    // use and not at construction, so that the console and the title screen are made before the
    // guardian's fork: pages the program writes after a fork are each copied once, and there are
    // then few of them. Until then the terminal is as the shell left it (idempotent).
    void takeTerminal();
    // Raw mode; the modes it sends go out with the next write.
    void enterRawMode();
    // Gives the terminal its settings back, the keypad its normal mode and shows the cursor,
    // keeping the handlers (suspend).
    void leaveRawMode();
    // Acts on the signals noted while ppoll waited; throws ConsoleClosed for the ending ones.
    void actOnSignals();
    void suspend();
    // Back in raw mode after a stop: size asked again and the last screen drawn in full.
    void resume();
    void querySize();
    void repaint();
    // Reads what is waiting on standard input, at most maxBytes, without blocking.
    void readWaiting(std::size_t maxBytes, std::string& bytes);
    // Writes a frame and notes whether it shows the screen or the notice; the first frame asks
    // the terminal's cursor style after it, and a later one gives up on answers owed too long.
    void draw(std::string frame);
    // Writes bytes however long the terminal takes them; an ending signal that comes meanwhile
    // throws ConsoleClosed.
    void writeFrame(std::string_view bytes);
    // Reads the answers a query still owes, up to kReplyWait, so that the style they name is
    // given back and none of them reaches the shell.
    void awaitReplies();
    // Blocks while the terminal cannot show the screen: no deadline runs out, keys typed are
    // kept for afterwards, a resize is drawn at once, and Ctrl+C ends the program.
    void holdWhileUnseen();
    // Moves up to maxBytes of the bytes typed during a hold to bytes.
    void takeHeldInput(std::size_t maxBytes, std::string& bytes);

    Clock& clock_;
    DivertedStandardError stderr_;
    TerminalProfile profile_;
    // The renderer, the saved settings, the signal handlers and the guardian (which gives the
    // terminal back should the program die by a signal) live in parts_, out of this header, so
    // that the wiring does not compile termios, the signals and the renderer.
    struct Parts;
    std::unique_ptr<Parts> parts_;
    bool taken_ = false;
    bool raw_ = false;
    std::string modesToSend_;  // raw mode's keypad and cursor modes, sent before the next bytes
    bool restored_ = false;
    bool finishWritten_ = false;  // finish drew the last frame and showed the cursor already
    int rows_ = 0;                // terminal size; 0 while unknown
    int columns_ = 0;
    bool unseen_ = false;  // the last frame showed the notice instead of the screen
    // The terminal took nothing of the give-back at the end: the guardian gives it back.
    bool guardianGivesBack_ = false;
    // What the guardian was told, so that it is told only of changes.
    bool guardianKnowsCursor_ = false;
    int guardianNoticeRows_ = 0;
    Nanos timeHeld_{};
    Nanos askedAt_{};         // when the cursor style query went out
    std::string namedShape_;  // the DECSCUSR of the style the terminal said it had
    std::string heldInput_;   // typed during a hold, not yet handed out
    Screen lastScreen_;       // what the last present drew, to draw again after a resize or a stop
    bool lastBlinkOn_ = true;
    bool presented_ = false;
};

}  // namespace sneer

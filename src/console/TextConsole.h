// The PC-style text console: a screen of 25 rows in 40 or 80 columns with the exact writing,
// wrapping and scrolling rules, the key queue and the tone queue. It is a model: it knows no
// escape sequence and reaches the outside only through Terminal, Clock and ToneOutput.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "console/KeyPress.h"
#include "console/Screen.h"
#include "console/Time.h"

namespace sneer {

class Clock;
class Terminal;
class ToneOutput;

// Keys typed and not yet taken: as many as the PC's keyboard buffer held. Input goes on being
// read while the queue is full, and a key that arrives then is dropped, as the PC dropped the
// keystrokes that came while its buffer was full, so a paste or a flood of keys steers the game
// for 15 turns at most instead of for minutes. The terminal hands keys over whole, so a key is
// dropped or kept whole, never cut in two.
inline constexpr std::size_t kKeyQueueSize = 15;

class TextConsole {
public:
    TextConsole(Terminal& terminal, Clock& clock, ToneOutput& toneOutput);
    ~TextConsole();
    TextConsole(const TextConsole&) = delete;
    TextConsole& operator=(const TextConsole&) = delete;

    void SetTextWidth(int columns);
    void SetColour(int foreground, int background);
    void ClearScreen();
    void MoveCursor(int row, int column);
    void PrintText(std::string_view text);
    void PrintLine(std::string_view text);
    void PrintNumber(long long value);
    void PrintNumberLine(long long value);
    // The oldest queued key, or "": reads what input is pending first, but never waits.
    std::string PollKey();
    // Waits for earlier tones as the tone queue's rule says (collecting keys meanwhile), queues
    // toneHz for ticks ticks and returns while it waits or sounds.
    void PlayTone(int toneHz, int ticks);
    // Stops the tones and gives the terminal back with the cursor shown where it stands. It does
    // not end the process: the caller's step loop stops and main returns. Every operation after
    // it does nothing, and waits return at once.
    void EndProgram();

    // Blocking waits. Each draws the screen first, then sleeps in the kernel; none spins.
    // The next key, or "" once timeout has passed without one.
    std::string WaitKeyFor(Nanos timeout);
    // The next key, however long it takes.
    std::string WaitAnyKey();
    // The next key with what the terminal read besides its key text, however long it takes.
    KeyPress WaitKeyPress();
    // Lets duration pass; keys typed meanwhile stay queued.
    void Idle(Nanos duration);

    // Line input shows the cursor while a line is typed.
    void SetCursorShape(CursorShape shape);
    void Beep();

    const Screen& screen() const { return screen_; }
    // The colour numbers last set, reduced into 0..31 and 0..15.
    int foreground() const { return foreground_; }
    int background() const { return background_; }
    bool ended() const { return ended_; }

private:
    void lineBreak();
    void putChar(std::uint8_t ch);
    // The writing rule: the fit test, then the characters one by one.
    void writeText(std::string_view text);
    // A space in the current colours.
    Cell blank() const;
    // Draws, then waits until a key is queued (if stopOnKey) or the deadline passes; a deadline
    // in gameTime moves on by the time the terminal holds the game meanwhile.
    void waitUntil(Nanos deadline, bool stopOnKey, bool gameTime);
    // Takes the keys that arrive by deadline; keys beyond a full queue are dropped.
    void pumpInput(Nanos deadline);
    // The oldest queued key, or one with an empty text.
    KeyPress takeKey();
    // True when some cell blinks; scans the cells only while one may (see mayBlink_).
    bool anyCellBlinks();

    Terminal& terminal_;
    Clock& clock_;
    // The tone queue lives in parts_, out of this header, so that the console's users do not
    // compile the tone rules. A plain owning pointer,
    // since <memory> alone preprocesses to more lines than the parts it would keep out.
    struct Parts;
    Parts* parts_;
    Screen screen_;
    int foreground_ = 7;
    int background_ = 0;
    std::deque<KeyPress> keys_;
    bool ended_ = false;
    // Only a blinking foreground writes blinking cells, so this is false only while none can be
    // on the screen; it saves every wait a scan of all cells in the common case of no blinking.
    bool mayBlink_ = false;
};

}  // namespace sneer

// The cursor style query's policy, apart from any I/O: when the terminal is asked for its cursor
// style, what each of its answers means, and what is given back for the cursor's shape at a
// stop, at the end and from the guardian, and whether the cursor may be changed at all. The
// rules are one table of (state, event) to (state, action); a pair the table lacks changes
// nothing.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "terminal/TerminalReply.h"

namespace sneer {

enum class CursorQueryState : std::uint8_t {
    NotAsked,  // the terminal has a query, not sent yet
    Awaiting,  // sent; neither the style nor the device attributes answer has come
    Named,     // the style came; the device attributes answer, which ends the answers, has not
    Settled,   // answered or given up on, or the terminal has no query: nothing more to do
};

enum class CursorQueryEvent : std::uint8_t {
    FirstFrameWritten,  // the title's first frame has gone out
    StyleNamed,         // an answer names the style the cursor had (CursorStyleOf)
    AttributesCame,     // the device attributes answer
    WaitOver,           // the wait for the answers has run out (kReplyWait, kAnswerOwedFor)
};

enum class CursorQueryAction : std::uint8_t {
    None,
    // The query goes out right after the frame, and the guardian is told an answer is due
    // first, so that a death from here on waits for it. The cursor's shape and colour are left
    // alone until the answers say they can be given back.
    Ask,
    // The named style is what the cursor's shape is given back as, at a stop, at the end and by
    // the guardian, instead of the terminal family's own reset.
    GiveBackStyle,
    // No answer is due any longer, and the terminal has said what it had: from now on the
    // cursor's shape and colour may be changed, as they can be given back exactly.
    UseCursor,
    // No answer is due any longer, and the terminal has not said what it had: its cursor stays
    // left alone for good (a terminal that answers the device attributes alone calls itself
    // xterm without xterm's DECRQSS, and its own reset need not give the user's cursor back).
    Settle,
};

struct CursorQueryRule {
    CursorQueryState from;
    CursorQueryEvent on;
    CursorQueryState to;
    CursorQueryAction action;
};

// clang-format off
inline constexpr std::array<CursorQueryRule, 6> kCursorQueryRules{{
    // Asked once, after the first frame and never before it, so start-up writes no more than
    // the frame; the answers are read while the title shows, before any cursor is changed.
    {CursorQueryState::NotAsked, CursorQueryEvent::FirstFrameWritten, CursorQueryState::Awaiting, CursorQueryAction::Ask},
    // Only answers to a query sent count, and only the first: any other is another program's,
    // typed, or a late repeat, and changes nothing.
    {CursorQueryState::Awaiting, CursorQueryEvent::StyleNamed,        CursorQueryState::Named,    CursorQueryAction::GiveBackStyle},
    // Every terminal that answers sends it after whatever its other queries got.
    {CursorQueryState::Named,    CursorQueryEvent::AttributesCame,    CursorQueryState::Settled,  CursorQueryAction::UseCursor},
    {CursorQueryState::Awaiting, CursorQueryEvent::AttributesCame,    CursorQueryState::Settled,  CursorQueryAction::Settle},
    // The style is known though its last answer is lost: it can still be given back.
    {CursorQueryState::Named,    CursorQueryEvent::WaitOver,          CursorQueryState::Settled,  CursorQueryAction::UseCursor},
    // No answer in time: the cursor stays left alone.
    {CursorQueryState::Awaiting, CursorQueryEvent::WaitOver,          CursorQueryState::Settled,  CursorQueryAction::Settle},
}};
// clang-format on

class CursorStyleQuery {
public:
    // A terminal whose profile names no query is never asked.
    explicit CursorStyleQuery(bool terminalHasQuery)
        : state_(terminalHasQuery ? CursorQueryState::NotAsked : CursorQueryState::Settled) {}
    // Taken up where another process left it (the guardian, told that an answer is due).
    explicit CursorStyleQuery(CursorQueryState state) : state_(state) {}

    // Moves by the table and says what the edge must do.
    CursorQueryAction on(CursorQueryEvent event);

    // An answer is due: a stop or the end reads the input for it (kReplyWait at most), and so
    // does a guardian that takes the terminal meanwhile.
    bool awaiting() const {
        return state_ == CursorQueryState::Awaiting || state_ == CursorQueryState::Named;
    }
    CursorQueryState state() const { return state_; }

private:
    CursorQueryState state_;
};

// What a reply means to the query: the event it is, or none (an OSC answer, a control string
// that names no cursor style). Allocation-free, for the guardian too.
std::optional<CursorQueryEvent> MeaningOf(ReplyKind kind, std::string_view body);
inline std::optional<CursorQueryEvent> MeaningOf(const TerminalReply& reply) {
    return MeaningOf(reply.kind, reply.body);
}

// The DECSCUSR sequence that gives the cursor the style a DECRQSS answer named (one digit, as
// CursorStyleOf gives it). Allocation-free, for the guardian too.
constexpr std::array<char, 5> ShapeOfStyle(char styleDigit) {
    return {'\x1b', '[', styleDigit, ' ', 'q'};
}

}  // namespace sneer

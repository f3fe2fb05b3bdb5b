// The cursor style query's policy, apart from any I/O: when the terminal is asked for its cursor
// style, what each of its answers means, and what is given back for the cursor's shape at a
// stop, at the end and from the guardian. The rules are one table of (state, event) to (state,
// action); a pair the table lacks changes nothing.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "terminal/TerminalReply.h"

namespace sneer {

enum class CursorQueryState : std::uint8_t {
    NotAsked,  // the terminal has a query, not sent yet
    Awaiting,  // sent; its device attributes answer, which ends the answers, has not come
    Settled,   // answered or given up on, or the terminal has no query: nothing more to do
};

enum class CursorQueryEvent : std::uint8_t {
    CursorChanged,   // a frame is about to change the cursor's shape or colour
    StyleNamed,      // an answer names the style the cursor had (CursorStyleOf)
    AttributesCame,  // the device attributes answer
    WaitOver,        // kReplyWait has passed at a stop or the end without it
};

enum class CursorQueryAction : std::uint8_t {
    None,
    // The query goes out in the same write as the frame, before it, and the guardian is told
    // an answer is due first, so that a death from here on waits for it.
    Ask,
    // The named style is what the cursor's shape is given back as, at a stop, at the end and by
    // the guardian, instead of the terminal family's own reset.
    GiveBackStyle,
    // No answer is due any longer: the guardian is told, and a stop or the end waits for none.
    Settle,
};

struct CursorQueryRule {
    CursorQueryState from;
    CursorQueryEvent on;
    CursorQueryState to;
    CursorQueryAction action;
};

// clang-format off
inline constexpr std::array<CursorQueryRule, 4> kCursorQueryRules{{
    // Asked once, by the first frame that changes the cursor: a cursor never changed needs no
    // giving back, and the answers are read while the game runs.
    {CursorQueryState::NotAsked, CursorQueryEvent::CursorChanged,  CursorQueryState::Awaiting, CursorQueryAction::Ask},
    // Only answers to a query sent count: any other is another program's, or a late repeat.
    {CursorQueryState::Awaiting, CursorQueryEvent::StyleNamed,     CursorQueryState::Awaiting, CursorQueryAction::GiveBackStyle},
    // Every terminal that answers sends it after whatever its other queries got.
    {CursorQueryState::Awaiting, CursorQueryEvent::AttributesCame, CursorQueryState::Settled,  CursorQueryAction::Settle},
    // No answer in time: the family's own reset stays.
    {CursorQueryState::Awaiting, CursorQueryEvent::WaitOver,       CursorQueryState::Settled,  CursorQueryAction::Settle},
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
    bool awaiting() const { return state_ == CursorQueryState::Awaiting; }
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

// The cursor style query's policy: the whole transition table, every state against every event,
// and what each answer means.
#include <gtest/gtest.h>

#include <string>

#include "terminal/CursorStyleQuery.h"

namespace sneer::testing {
namespace {

using State = CursorQueryState;
using Event = CursorQueryEvent;
using Action = CursorQueryAction;

// Drives a fresh query into state.
CursorStyleQuery QueryIn(State state) {
    CursorStyleQuery query(state != State::Settled);
    if (state == State::Awaiting || state == State::Named) query.on(Event::FirstFrameWritten);
    if (state == State::Named) query.on(Event::StyleNamed);
    return query;
}

// Asked only after the first frame; the cursor may be changed only once the terminal has named
// its style (xterm); the device attributes answer alone (a look-alike that calls itself xterm),
// or no answer, leaves it alone; an answer that comes when none is owed, or a second one,
// changes nothing.
TEST(CursorStyleQuery, EveryStateAgainstEveryEvent) {
    struct Case {
        State from;
        Event on;
        State to;
        Action action;
    };
    // clang-format off
    const Case cases[] = {
        {State::NotAsked, Event::FirstFrameWritten, State::Awaiting, Action::Ask},
        {State::NotAsked, Event::StyleNamed,        State::NotAsked, Action::None},
        {State::NotAsked, Event::AttributesCame,    State::NotAsked, Action::None},
        {State::NotAsked, Event::WaitOver,          State::NotAsked, Action::None},
        {State::Awaiting, Event::FirstFrameWritten, State::Awaiting, Action::None},
        {State::Awaiting, Event::StyleNamed,        State::Named,    Action::GiveBackStyle},
        {State::Awaiting, Event::AttributesCame,    State::Settled,  Action::Settle},
        {State::Awaiting, Event::WaitOver,          State::Settled,  Action::Settle},
        {State::Named,    Event::FirstFrameWritten, State::Named,    Action::None},
        {State::Named,    Event::StyleNamed,        State::Named,    Action::None},
        {State::Named,    Event::AttributesCame,    State::Settled,  Action::UseCursor},
        {State::Named,    Event::WaitOver,          State::Settled,  Action::UseCursor},
        {State::Settled,  Event::FirstFrameWritten, State::Settled,  Action::None},
        {State::Settled,  Event::StyleNamed,        State::Settled,  Action::None},
        {State::Settled,  Event::AttributesCame,    State::Settled,  Action::None},
        {State::Settled,  Event::WaitOver,          State::Settled,  Action::None},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "from " << int(c.from) << " on " << int(c.on));
        CursorStyleQuery query = QueryIn(c.from);
        ASSERT_EQ(query.state(), c.from);
        EXPECT_EQ(query.on(c.on), c.action);
        EXPECT_EQ(query.state(), c.to);
        EXPECT_EQ(query.awaiting(), c.to == State::Awaiting || c.to == State::Named);
    }
}

TEST(CursorStyleQuery, ATerminalWithoutAQueryIsNeverAsked) {
    CursorStyleQuery query(false);
    EXPECT_EQ(query.on(Event::FirstFrameWritten), Action::None);
    EXPECT_FALSE(query.awaiting());
}

TEST(CursorStyleQuery, WhatEachAnswerMeans) {
    struct Case {
        ReplyKind kind;
        std::string body;
        std::optional<Event> meaning;
    };
    const Case cases[] = {
        {ReplyKind::ControlString, "1$r2 q", Event::StyleNamed},
        {ReplyKind::ControlString, "0$r", std::nullopt},  // names no style
        {ReplyKind::DeviceAttributes, "64;1;2", Event::AttributesCame},
        {ReplyKind::DeviceAttributes, "", Event::AttributesCame},  // too long to keep
        {ReplyKind::OperatingSystem, "12;rgb:0/0/0", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(MeaningOf(TerminalReply{c.kind, c.body}), c.meaning);
    }
}

TEST(CursorStyleQuery, TheNamedStyleIsGivenBackAsItsShape) {
    const std::array<char, 5> shape = ShapeOfStyle('2');
    EXPECT_EQ(std::string(shape.data(), shape.size()), "\x1b[2 q");
}

}  // namespace
}  // namespace sneer::testing

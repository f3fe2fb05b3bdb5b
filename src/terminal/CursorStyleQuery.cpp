// The cursor style query's table, applied.
#include "terminal/CursorStyleQuery.h"

#include "terminal/CursorStyleReply.h"

namespace sneer {

CursorQueryAction CursorStyleQuery::on(CursorQueryEvent event) {
    for (const CursorQueryRule& rule : kCursorQueryRules) {
        if (rule.from != state_ || rule.on != event) continue;
        // The state moves before the action is handed back, so a repeated StyleNamed finds Named,
        // matches no rule and yields None.
        state_ = rule.to;
        return rule.action;
    }
    return CursorQueryAction::None;
}

std::optional<CursorQueryEvent> MeaningOf(ReplyKind kind, std::string_view body) {
    switch (kind) {
    case ReplyKind::ControlString:
        // A body such as "1$r q" lacks the digit, so it is no event and the wait goes on.
        if (CursorStyleOf(body).empty()) return std::nullopt;
        return CursorQueryEvent::StyleNamed;
    case ReplyKind::DeviceAttributes: return CursorQueryEvent::AttributesCame;
    case ReplyKind::OperatingSystem: return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace sneer

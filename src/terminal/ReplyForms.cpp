// The table of reply forms. The device attributes answer is the one control sequence among
// them: every terminal that answers sends it after whatever the queries before it got, so it
// tells that nothing more is coming. Every DCS and OSC string a terminal sends is an answer, since
// no key sends one.
#include "terminal/ReplyForms.h"

#include "console/ControlKeys.h"
#include "terminal/KeyGrammar.h"

namespace sneer::grammar {
namespace {

// clang-format off
constexpr ReplyForm kReplyForms[] = {
    {'[', '?', 'c', ReplyKind::DeviceAttributes},
    {'P', 0,   0,   ReplyKind::ControlString},
    {']', 0,   0,   ReplyKind::OperatingSystem},
};
// clang-format on

}  // namespace

const ReplyForm* CsiReplyForm(unsigned char privateMarker) {
    for (const ReplyForm& form : kReplyForms)
        if (form.introducer == '[' && form.privateMarker == privateMarker) return &form;
    return nullptr;
}

const ReplyForm* StringReplyForm(unsigned char introducer) {
    for (const ReplyForm& form : kReplyForms)
        if (form.introducer == introducer && form.final == 0) return &form;
    return nullptr;
}

StringEnd FindStringEnd(std::string_view b) {
    for (std::size_t j = 2; j < b.size(); ++j) {
        const unsigned char c = static_cast<unsigned char>(b[j]);
        if (c == kBel) return {StringEnd::Kind::Ended, j, j + 1};
        if (c != control::kEsc) continue;
        if (j + 1 == b.size()) break;
        if (b[j + 1] == '\\') return {StringEnd::Kind::Ended, j, j + 2};
        return {StringEnd::Kind::Broken, j, j};
    }
    return {};
}

ReplyAtFront ScanReply(std::string_view b) {
    if (b.size() < 3 || b[0] != control::kEsc) return {};
    const unsigned char introducer = static_cast<unsigned char>(b[1]);
    if (introducer == '[') {
        std::size_t j = 2;
        while (j < b.size() && IsParameterOrIntermediate(static_cast<unsigned char>(b[j]))) ++j;
        if (j == 2 || j == b.size()) return {};
        const ReplyForm* form = CsiReplyForm(static_cast<unsigned char>(b[2]));
        if (!form || form->final != static_cast<unsigned char>(b[j])) return {};
        return {true, form->kind, b.substr(3, j - 3), j + 1};
    }
    const ReplyForm* form = StringReplyForm(introducer);
    if (!form) return {};
    const StringEnd end = FindStringEnd(b);
    if (end.kind != StringEnd::Kind::Ended) return {};
    return {true, form->kind, b.substr(2, end.bodyEnd - 2), end.length};
}

}  // namespace sneer::grammar

// The table of reply forms. The device attributes answer is the one control sequence among
// them: every terminal that answers sends it after whatever the queries before it got, so it
// tells that nothing more is coming. Every DCS and OSC string a terminal sends is an answer, since
// no key sends one.
#include "terminal/ReplyForms.h"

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

}  // namespace sneer::grammar

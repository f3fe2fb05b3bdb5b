// The page's key table and its key texts.
#include "web/PageKeys.h"

#include "console/ControlKeys.h"
#include "console/PcKeys.h"
#include "terminal/KeyGrammar.h"

namespace sneer {

// The table is built on the first call and kept until the program ends, so the returned span stays
// valid for its callers.
std::span<const PageKey> PageKeys() {
    static const PageKey kKeys[] = {
        {"Enter", std::string(1, control::kEnter)},
        {"Backspace", std::string(1, control::kBackspace)},
        {"Escape", std::string(1, control::kEsc)},
        {"Delete", ScanKeyText(pc::kDelete, 0)},
        {"Insert", ScanKeyText(pc::kInsert, 0)},
        {"Home", ScanKeyText(pc::kHome, 0)},
        {"End", ScanKeyText(pc::kEnd, 0)},
        {"ArrowLeft", ScanKeyText(pc::kLeft, 0)},
        {"ArrowRight", ScanKeyText(pc::kRight, 0)},
        {"ArrowUp", ScanKeyText(pc::kUp, 0)},
        {"ArrowDown", ScanKeyText(pc::kDown, 0)},
        {"PageUp", ScanKeyText(pc::kPageUp, 0)},
        {"PageDown", ScanKeyText(pc::kPageDown, 0)},
    };
    return kKeys;
}

std::string PageKeyText(std::uint32_t first, std::uint32_t second) {
    if (second != kNoCode) {
        // A text too long for a key arrives with second 0xFFFFFFFE; the range check refuses it
        // before the cast could cut it to 0xFE. Up arrow, 0 and 72, passes.
        if (first != 0 || second > 0xFF) return "";
        return ScanCodeText(static_cast<std::uint8_t>(second));
    }
    // Handled before the lookup, where 0 means no byte: character 0 thus gives a text of one NUL,
    // not "".
    if (first < 0x80) return std::string(1, static_cast<char>(first));
    const std::uint8_t byte = grammar::TypedByte(static_cast<char32_t>(first));
    // U+00E9 becomes the single byte 130.
    return byte == 0 ? "" : std::string(1, static_cast<char>(byte));
}

}  // namespace sneer

// Reads the cursor style out of a DECRQSS answer.
#include "terminal/CursorStyleReply.h"

namespace sneer {

std::string_view CursorStyleOf(std::string_view body) {
    // flag, "$r", the digit, " q"
    if (body.size() != 6 || (body[0] != '0' && body[0] != '1')) return {};
    if (body.substr(1, 2) != "$r" || body.substr(4) != " q") return {};
    if (body[3] < '0' || body[3] > '6') return {};
    return body.substr(3, 1);
}

}  // namespace sneer

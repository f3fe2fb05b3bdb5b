// Reading the one item of a typed answer line.
#include "frontend/LineItem.h"

namespace sneer {

std::optional<std::string> ParseLineItem(std::string_view line) {
    std::size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) return std::string();
    line.remove_prefix(start);

    if (line.front() == '"') {
        line.remove_prefix(1);
        std::size_t close = line.find('"');
        // An unclosed quote runs to the end of the line.
        if (close == std::string_view::npos) return std::string(line);
        if (line.find_first_not_of(' ', close + 1) != std::string_view::npos) return std::nullopt;
        return std::string(line.substr(0, close));
    }

    std::size_t comma = line.find(',');
    if (comma != std::string_view::npos) return std::nullopt;
    std::size_t end = line.find_last_not_of(' ');
    return std::string(line.substr(0, end + 1));
}

}  // namespace sneer

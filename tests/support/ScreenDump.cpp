// Screen rows as the code page 437 bytes of their cells, one by one: a row, the whole screen,
// and a block of rows with their trailing blanks cut.
#include "tests/support/ScreenDump.h"

namespace sneer::testing {

std::string Row(const Screen& screen, int row) {
    std::string text;
    for (int column = 1; column <= screen.columns; ++column)
        text += static_cast<char>(screen.at(row, column).ch);
    return text;
}

std::vector<std::string> Dump(const Screen& screen) {
    std::vector<std::string> rows;
    for (int row = 1; row <= kScreenRows; ++row) rows.push_back(Row(screen, row));
    return rows;
}

std::string Block(const Screen& screen, int firstRow, int lastRow) {
    std::string block;
    for (int row = firstRow; row <= lastRow; ++row) {
        std::string text = Row(screen, row);
        text.erase(text.find_last_not_of(' ') + 1);
        if (row > firstRow) block += '\n';
        block += text;
    }
    return block;
}

}  // namespace sneer::testing

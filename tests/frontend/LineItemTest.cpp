// Reading the one item of a typed answer line.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "frontend/LineItem.h"

namespace sneer {
namespace {

// Runs ParseLineItem over typed lines and compares the optional it returns, so an empty item ("")
// and a refused line (nullopt) stay distinct.
struct ItemCase {
    const char* line;
    std::optional<std::string> item;  // nullopt: more than one item, "Redo from start"
};

// Blanks and commas inside quotes belong to the item; after the closing quote only blanks may
// follow. A quote that is not the first non-blank character is ordinary text, as in n"x".
TEST(LineItem, ReadsTheOneItemOfALine) {
    const ItemCase cases[] = {
        {"", ""},
        {"     ", ""},
        {"n", "n"},
        {"nope", "nope"},
        {"   n", "n"},
        {"yes   ", "yes"},
        {"  a b  ", "a b"},
        {"\"n\"", "n"},
        {"  \"n\"   ", "n"},
        {"\" n x \"", " n x "},
        {"\"n", "n"},
        {"\"", ""},
        {"\"\"", ""},
        {"\"a,b\"", "a,b"},
        {"n,x", std::nullopt},
        {"n,", std::nullopt},
        {",", std::nullopt},
        {"\"n\" x", std::nullopt},
        {"\"n\"x", std::nullopt},
        {"\"n\",", std::nullopt},
        {"n\"x\"", "n\"x\""},
    };
    for (const ItemCase& c : cases) {
        SCOPED_TRACE(std::string("line [") + c.line + "]");
        EXPECT_EQ(ParseLineItem(c.line), c.item);
    }
}

}  // namespace
}  // namespace sneer

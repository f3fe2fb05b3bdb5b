// The character set a locale's name gives without loading the locale, and which of the
// environment's variables names it.
#include <gtest/gtest.h>

#include <string>

#include "platform/LocaleCharset.h"
#include "tests/support/CtypeLocale.h"
#include "tests/support/ScopedVariable.h"

namespace sneer::testing {
namespace {

TEST(LocaleCharset, NamesUtf8HoweverSpelt) {
    struct Case {
        const char* name;
        bool utf8;
    };
    const Case cases[] = {
        {"C.UTF-8", true},
        {"en_US.utf8", true},
        {"de_DE.UTF8@euro", true},
        {"ja_JP.Utf-8", true},
        {"C", false},
        {"POSIX", false},
        {"en_US", false},
        {"en_US.ISO-8859-1", false},
        {"ru_RU.KOI8-R", false},
        {"xx_XX.UTF-16", false},
        {"utf8", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(NamesUtf8(c.name), c.utf8) << '"' << c.name << '"';
}

// The locale's variables for one test, and LC_CTYPE put back after it.
class LocaleVariables {
public:
    LocaleVariables(const char* all, const char* ctype, const char* lang)
        : all_("LC_ALL", all), ctype_("LC_CTYPE", ctype), lang_("LANG", lang) {}

private:
    CtypeLocale locale_;
    ScopedVariable all_;
    ScopedVariable ctype_;
    ScopedVariable lang_;
};

// The first variable set and not empty decides, as the C library's setlocale has it; a UTF-8
// name counts as one even where no such locale is installed.
TEST(LocaleCharset, TheFirstVariableSetNamesTheLocale) {
    struct Case {
        const char* all;
        const char* ctype;
        const char* lang;
        bool utf8;
    };
    const Case cases[] = {
        {nullptr, nullptr, "C.UTF-8", true},     {"C", nullptr, "C.UTF-8", false},
        {nullptr, "C", "C.UTF-8", false},        {"", "C.UTF-8", "C", true},
        {nullptr, nullptr, "zz_ZZ.UTF-8", true}, {nullptr, nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.all ? c.all : "-") + " " + (c.ctype ? c.ctype : "-") + " " +
                     (c.lang ? c.lang : "-"));
        const LocaleVariables variables(c.all, c.ctype, c.lang);
        const LocaleCharsets charsets = EnvironmentCharsets();
        EXPECT_EQ(charsets.shown.utf8, c.utf8);
        // Typed bytes are read as UTF-8 under plain ASCII too.
        EXPECT_TRUE(charsets.typed.utf8);
    }
}

}  // namespace
}  // namespace sneer::testing

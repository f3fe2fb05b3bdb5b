// Reads the locale's character set, through iconv for a single-byte one.
#include "platform/LocaleCharset.h"

#include <iconv.h>
#include <langinfo.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

namespace sneer {
namespace {

// iconv_open's failure value.
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// The Unicode character of each byte from 128 up in a single-byte set, 0 where it has none;
// false when iconv does not know the set.
bool SingleByteTable(const char* codeset, std::array<char32_t, 128>& table) {
    iconv_t converter = iconv_open("UTF-32LE", codeset);
    if (converter == kNoConverter) return false;
    for (std::size_t i = 0; i < table.size(); ++i) {
        char in = static_cast<char>(128 + i);
        unsigned char out[8] = {};
        char* inPointer = &in;
        char* outPointer = reinterpret_cast<char*>(out);
        std::size_t inLeft = 1;
        std::size_t outLeft = sizeof out;
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        // Exactly one character must come out: a byte that stands for none fails (EILSEQ).
        if (iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) ==
                static_cast<std::size_t>(-1) ||
            inLeft != 0 || sizeof out - outLeft != 4)
            continue;
        table[i] = static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
    }
    iconv_close(converter);
    return true;
}

}  // namespace

LocaleCharsets QueryLocaleCharsets() {
    const char* codeset = nl_langinfo(CODESET);
    if (codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0) return {};
    LocaleCharsets charsets;
    charsets.shown.utf8 = false;
    charsets.typed.utf8 = false;
    if (codeset == nullptr || MB_CUR_MAX != 1) return charsets;
    std::array<char32_t, 128> table{};
    if (!SingleByteTable(codeset, table)) return charsets;
    if (std::all_of(table.begin(), table.end(), [](char32_t ch) { return ch == 0; })) {
        charsets.typed.utf8 = true;  // plain ASCII
        return charsets;
    }
    charsets.shown.upperHalf = table;
    charsets.typed.upperHalf = table;
    return charsets;
}

bool NamesUtf8(std::string_view localeName) {
    const std::size_t dot = localeName.find('.');
    if (dot == std::string_view::npos) return false;
    std::string_view codeset = localeName.substr(dot + 1);
    codeset = codeset.substr(0, codeset.find('@'));
    // The C library's own normalisation of a code set's name: letters lowered, all but letters
    // and digits dropped, so that UTF-8, utf8 and UTF8 are one set.
    std::string normal;
    for (const char ch : codeset)
        if (std::isalnum(static_cast<unsigned char>(ch)) != 0)
            normal += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return normal == "utf8";
}

LocaleCharsets EnvironmentCharsets() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* name = std::getenv(variable);
        if (name == nullptr || *name == '\0') continue;
        if (NamesUtf8(name)) return {};
        break;
    }
    std::setlocale(LC_CTYPE, "");
    return QueryLocaleCharsets();
}

}  // namespace sneer

// The locale's character set (nl_langinfo(CODESET)), as the terminal is sent it and as the bytes
// typed on it are read.
#pragma once

#include "terminal/Charset.h"

namespace sneer {

struct LocaleCharsets {
    Charset shown;  // what the glyphs are sent in
    Charset typed;  // what typed bytes from 128 up are read as
};

// Asks the locale in force (the caller has called setlocale(LC_CTYPE, "")):
// - UTF-8 both ways;
// - a single-byte character set (ISO-8859-1, KOI8-R, ...) by its table, which iconv gives;
// - plain ASCII shown as ASCII, while typed bytes from 128 up are still read as UTF-8: a
//   terminal that sends them under an ASCII locale is almost always a UTF-8 one whose locale
//   did not reach the program (ssh, a bare container);
// - any other set (multibyte, or one iconv does not know) as ASCII both ways.
LocaleCharsets QueryLocaleCharsets();

}  // namespace sneer

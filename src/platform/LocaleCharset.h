// The locale's character set (nl_langinfo(CODESET)), as the terminal is sent it and as the bytes
// typed on it are read.
#pragma once

#include <string_view>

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

// The character sets of the locale the environment names (LC_ALL, LC_CTYPE, LANG, the first set
// and not empty), setting LC_CTYPE from it unless its name says UTF-8 (language_TERRITORY.UTF-8,
// .utf8, ...): loading a locale reads the alias file and the locale's own files, a fortieth of
// the game's start-up, only to say what the name already does. A UTF-8 name whose locale is not
// installed (en_US.UTF-8 where only C.UTF-8 is) still comes from a UTF-8 terminal.
LocaleCharsets EnvironmentCharsets();

// Whether a locale name's code set is UTF-8, however it is spelt.
bool NamesUtf8(std::string_view localeName);

}  // namespace sneer

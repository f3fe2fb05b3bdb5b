// An ISO-8859-1 locale made with localedef in a directory of its own, for tests of a terminal
// whose character set is not UTF-8: a process finds it through LOCPATH under kName.
#pragma once

#include <string>

#include "tests/support/TempDirectory.h"

namespace sneer::testing {

class Latin1Locale {
public:
    static constexpr const char* kName = "en_US.ISO-8859-1";

    // Runs localedef; available() is false when it cannot (no localedef, or no locale sources:
    // Debian's "locales" package).
    Latin1Locale();

    bool available() const { return available_; }
    // The directory to name in LOCPATH.
    const std::string& path() const { return dir_.path(); }

private:
    TempDirectory dir_;
    bool available_ = false;
};

}  // namespace sneer::testing

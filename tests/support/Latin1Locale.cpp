// Makes the ISO-8859-1 locale with localedef.
#include "tests/support/Latin1Locale.h"

#include <sys/stat.h>

#include "tests/support/Subprocess.h"

namespace sneer::testing {

Latin1Locale::Latin1Locale() {
    const std::string target = dir_.file(kName);
    // -c writes the locale despite the warnings en_US gives for the characters ISO-8859-1 lacks.
    RunProgram({"localedef", "-c", "-i", "en_US", "-f", "ISO-8859-1", target});
    struct stat info {};
    available_ = stat((target + "/LC_CTYPE").c_str(), &info) == 0;
}

}  // namespace sneer::testing

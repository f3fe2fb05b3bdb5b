// LC_CTYPE set for one test (or left for the code under test to set), with the old one put back.
#pragma once

#include <clocale>
#include <string>

namespace sneer::testing {

class CtypeLocale {
public:
    CtypeLocale() : old_(std::setlocale(LC_CTYPE, nullptr)) {}
    ~CtypeLocale() { std::setlocale(LC_CTYPE, old_.c_str()); }
    CtypeLocale(const CtypeLocale&) = delete;
    CtypeLocale& operator=(const CtypeLocale&) = delete;
    bool set(const char* name) { return std::setlocale(LC_CTYPE, name) != nullptr; }

private:
    std::string old_;
};

}  // namespace sneer::testing

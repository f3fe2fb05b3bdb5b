// The number text of PrintNumber: a sign position, then the digits in full up to 7 of them, or
// in exponent form with 7 significant digits from 8 digits on.
#include <string>

#include "console/NumberText.h"

namespace sneer {

namespace {

constexpr unsigned long long kLargestInFull = 9'999'999;  // 7 digits
constexpr int kSignificantDigits = 7;

int DigitCount(unsigned long long value) {
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

unsigned long long PowerOfTen(int exponent) {
    unsigned long long power = 1;
    while (exponent-- > 0) power *= 10;
    return power;
}

// d1[.d2..dn]E+xx for a magnitude of 8 digits or more.
std::string ExponentForm(unsigned long long magnitude) {
    int digits = DigitCount(magnitude);
    unsigned long long divisor = PowerOfTen(digits - kSignificantDigits);
    unsigned long long significant = magnitude / divisor;
    // Only the eighth digit decides: 5 or more raises the seventh.
    if ((magnitude / (divisor / 10)) % 10 >= 5) ++significant;
    int exponent = digits - 1;
    if (significant == PowerOfTen(kSignificantDigits)) {
        // The carry ran through all seven digits: the rounded magnitude has one digit more.
        significant /= 10;
        ++exponent;
    }
    std::string mantissa = std::to_string(significant);
    mantissa.erase(mantissa.find_last_not_of('0') + 1);
    std::string text(1, mantissa[0]);
    if (mantissa.size() > 1) text += '.' + mantissa.substr(1);
    text += "E+";
    if (exponent < 10) text += '0';
    text += std::to_string(exponent);
    return text;
}

}  // namespace

std::string NumberText(long long value) {
    // Negating in unsigned arithmetic keeps the lowest long long defined.
    unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                             : static_cast<unsigned long long>(value);
    std::string text(1, value < 0 ? '-' : ' ');
    text += magnitude <= kLargestInFull ? std::to_string(magnitude) : ExponentForm(magnitude);
    return text;
}

}  // namespace sneer

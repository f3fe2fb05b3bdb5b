// The one table `make bench` prints: each figure beside the reference it is compared with in the
// same run, and the target it is held to where it has one. A benchmark reports: a missed target
// is a row of the table, and only a figure that could not be measured fails the run.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace sneer::bench {

struct Row {
    std::string figure;
    std::string measured;
    std::string reference;
    std::string target;
    std::string verdict;  // Verdict's "met" or "missed", kNoTarget, or kNotMeasured
};

// printf into a std::string.
template <typename... Args>
std::string Format(const char* format, Args... args) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

inline std::string Verdict(bool met) { return met ? "met" : "missed"; }
inline const std::string kNoTarget = "no target";
inline const std::string kNotMeasured = "NOT MEASURED";

// Prints each row as a block that fits 100 columns: the figure with its verdict at the right
// margin, then the measured value, the reference and the target, each wrapped at word breaks.
inline void PrintTable(const std::vector<Row>& rows) {
    constexpr std::size_t kColumns = 100;
    // Columns, not bytes: the figures hold UTF-8 (×, −, …).
    auto columns = [](const std::string& text) {
        std::size_t n = 0;
        for (unsigned char c : text) n += (c & 0xC0) != 0x80;
        return n;
    };
    auto wrap = [&](const std::string& text, std::size_t width) {
        std::vector<std::string> lines(1);
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find(' ', start);
            if (end == std::string::npos) end = text.size();
            std::string word = text.substr(start, end - start);
            if (!lines.back().empty() && columns(lines.back()) + 1 + columns(word) > width)
                lines.emplace_back();
            if (!lines.back().empty()) lines.back() += ' ';
            lines.back() += word;
            start = end + 1;
        }
        return lines;
    };
    for (const Row& row : rows) {
        const std::string verdict = row.verdict.empty() ? kNoTarget : row.verdict;
        std::vector<std::string> figure = wrap(row.figure, kColumns - columns(verdict) - 2);
        std::printf("%s%*s%s\n", figure[0].c_str(),
                    int(kColumns - columns(figure[0]) - columns(verdict)), "", verdict.c_str());
        for (std::size_t i = 1; i < figure.size(); ++i) std::printf("%s\n", figure[i].c_str());
        const std::pair<const char*, const std::string*> parts[] = {
            {"measured", &row.measured}, {"reference", &row.reference}, {"target", &row.target}};
        for (const auto& [label, text] : parts) {
            if (text->empty()) continue;
            const char* head = label;
            for (const std::string& line : wrap(*text, kColumns - 13)) {
                std::printf("  %-10s %s\n", head, line.c_str());
                head = "";
            }
        }
        std::printf("\n");
    }
    std::fflush(stdout);
}

}  // namespace sneer::bench

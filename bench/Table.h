// The one table `make bench` prints: each figure beside the reference it is compared with in the
// same run, and the target it is held to where it has one. A benchmark reports: a missed target
// is a row of the table, and only a figure that could not be measured fails the run.
#pragma once

#include <cstdio>
#include <string>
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

// Prints the rows as a Markdown table, so it can go into the README as it is.
inline void PrintTable(const std::vector<Row>& rows) {
    std::vector<std::size_t> width = {6, 8, 9, 6, 7};
    auto widen = [&](const Row& row) {
        const std::string* cells[] = {&row.figure, &row.measured, &row.reference, &row.target,
                                      &row.verdict};
        for (int i = 0; i < 5; ++i) width[i] = std::max(width[i], cells[i]->size());
    };
    for (const Row& row : rows) widen(row);
    auto line = [&](const std::string& a, const std::string& b, const std::string& c,
                    const std::string& d, const std::string& e) {
        std::printf("| %-*s | %-*s | %-*s | %-*s | %-*s |\n", int(width[0]), a.c_str(),
                    int(width[1]), b.c_str(), int(width[2]), c.c_str(), int(width[3]), d.c_str(),
                    int(width[4]), e.c_str());
    };
    line("Figure", "Measured", "Reference", "Target", "Verdict");
    line(std::string(width[0], '-'), std::string(width[1], '-'), std::string(width[2], '-'),
         std::string(width[3], '-'), std::string(width[4], '-'));
    for (const Row& row : rows)
        line(row.figure, row.measured, row.reference, row.target,
             row.verdict.empty() ? kNoTarget : row.verdict);
    std::fflush(stdout);
}

}  // namespace sneer::bench

// The values one figure took over a benchmark's runs, sorted once and read at whichever
// quantiles a row shows: the one rule for which value stands for a quantile, so that every
// median and percentile in the table is taken alike.
#pragma once

#include <vector>

namespace sneer::bench {

class Sample {
public:
    explicit Sample(std::vector<double> values);

    // The value of rank quantile * size in ascending order, the largest at 1: over 1000 values
    // 0.99 gives the tenth-largest. 0 for a sample with no values.
    double at(double quantile) const;
    double median() const { return at(0.5); }

private:
    std::vector<double> sorted_;
};

// The median alone, for the figures whose rows show nothing else of their spread.
double Median(std::vector<double> values);

}  // namespace sneer::bench

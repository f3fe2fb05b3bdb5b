// Sorting a sample and picking its quantiles.
#include "bench/Sample.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace sneer::bench {

Sample::Sample(std::vector<double> values) : sorted_(std::move(values)) {
    std::sort(sorted_.begin(), sorted_.end());
}

double Sample::at(double quantile) const {
    if (sorted_.empty()) return 0;
    // No averaging: the median of 20 values is sorted_[10], the upper of the middle two. Quantile
    // 1 would index one past the end, hence the cap at size - 1.
    return sorted_[std::min(sorted_.size() - 1,
                            static_cast<std::size_t>(quantile * sorted_.size()))];
}

double Median(std::vector<double> values) { return Sample(std::move(values)).median(); }

}  // namespace sneer::bench

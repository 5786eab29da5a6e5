/*
 * Sorts its own copy of the samples and returns one of them, never an interpolated value.
 */
#include "bench/statistics.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace bench {

double Percentile(std::vector<double> samples, double p) {
    if (samples.empty()) return 0.0;
    std::sort(samples.begin(), samples.end());
    const double rank = std::ceil(p / 100.0 * static_cast<double>(samples.size()));
    // With four samples, p = 50 gives rank 2, index 1; p = 0 is lifted to rank 1.
    const auto index = static_cast<std::size_t>(std::clamp(rank, 1.0, static_cast<double>(samples.size()))) - 1;
    return samples[index];
}

}  // namespace bench

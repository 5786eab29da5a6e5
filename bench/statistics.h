// Order statistics of a set of samples.
#pragma once

#include <vector>

namespace bench {

// The p-th percentile (0 to 100) by the nearest-rank rule; 0 without samples.
double Percentile(std::vector<double> samples, double p);

inline double Median(const std::vector<double>& samples) { return Percentile(samples, 50.0); }

}  // namespace bench

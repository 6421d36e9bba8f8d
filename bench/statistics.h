// The statistic every benchmark reports beside Google Benchmark's mean and median.
#pragma once

#include <algorithm>
#include <vector>

// The fastest of the repetitions: on a shared machine other work only ever adds time.
inline double fastest(const std::vector<double>& times) {
    return *std::min_element(times.begin(), times.end());
}

// Wall-clock timing for the benchmarks.
#pragma once

#include <vector>

// Seconds since an arbitrary origin, from the performance counter.
double NowSeconds();

// The median of the samples (the mean of the middle two for an even count);
// one slow outlier on a busy machine does not move it.
double Median(std::vector<double> samples);

// The lower quartile: the sample a quarter of the way up. Where starts fall
// into a fast and a slow mode, about half each, the median jumps between the
// modes from run to run; the lower quartile stays in the fast one.
double LowerQuartile(std::vector<double> samples);

/*
 * Reads the performance counter as seconds and reduces sample lists to one figure, sorting its own
 * copy so the caller's order is kept.
 */
#include "Stopwatch.h"

#include <windows.h>

#include <algorithm>

double NowSeconds() {
    // The frequency is fixed while the system runs, so one query serves all calls.
    static const double ticksPerSecond = [] {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        return static_cast<double>(frequency.QuadPart);
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / ticksPerSecond;
}

double Median(std::vector<double> samples) {
    if (samples.empty()) return 0.0;
    std::sort(samples.begin(), samples.end());
    size_t middle = samples.size() / 2;
    if (samples.size() % 2 == 1) return samples[middle];
    return (samples[middle - 1] + samples[middle]) / 2.0;
}

double LowerQuartile(std::vector<double> samples) {
    if (samples.empty()) return 0.0;
    std::sort(samples.begin(), samples.end());
    // No interpolation: ten samples give index 2, the third smallest.
    return samples[samples.size() / 4];
}

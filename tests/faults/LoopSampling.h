// A loop makes one call from one place hundreds of times, the same way each
// time: the rotation copies a log one byte over the limit in 513 reads and
// 513 writes of 2048 bytes. The sweep and the explorations sample such a
// loop; every other call they take whole.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// A key (a call site, a function) met more often than this in one run is a
// loop.
inline constexpr size_t kLoopCalls = 200;

// Which of the calls, given the key of each in the order they came, are
// taken: all, but of a loop's keys the first and the last `loopEnds` calls
// and every `loopStride`-th between them.
std::vector<bool> SampledCalls(const std::vector<std::string>& keys, size_t loopEnds, size_t loopStride);

// How many of the keys are loops.
size_t LoopKeys(const std::vector<std::string>& keys);

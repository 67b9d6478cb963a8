// A loop makes one call from one place hundreds of times, the same way each
// time: the rotation copies a log one byte over the limit in 513 reads and
// 513 writes of 2048 bytes. The sweep and the explorations sample such a
// loop; every other call they take whole.
//
// The everyday tier samples further (SeededSample): of those calls every
// stride-th, from an offset drawn from the run's seed, and one call of each
// call site the stride missed. Every call site is met in every run; each
// call in one run of `stride` on average, whichever the seeds; the full tier
// (stride 1) meets them all.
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

// A number drawn from `seed` for `what`: the same pair gives the same number,
// and seeds that differ by one give unrelated ones.
unsigned long long SeedFor(unsigned long long seed, const std::string& what);

// Which of the calls that `taken` marks a run sampled by `stride` takes,
// given the key of each call: those whose place among the marked calls falls
// on every `stride`-th from an offset drawn from `seed` and `path`, and, for
// each key none of whose marked calls fell there, one of them drawn from
// `seed`. Stride 1 takes every marked call.
std::vector<bool> SeededSample(const std::vector<std::string>& keys, const std::vector<bool>& taken, size_t stride,
                               unsigned long long seed, const std::string& path);

// A loop makes one call from one place hundreds of times, the same way each
// time: the rotation copies a log one byte over the limit in 513 reads and
// 513 writes of 2048 bytes. The sweep and the explorations sample such a
// loop; every other call they take whole.
//
// The everyday tier samples further (SeededSample): of those calls every
// stride-th, from an offset that the run's seed moves by one from one seed to
// the next; scripts/test counts the seed up by one from run to run, so any
// `stride` runs in a row take every call, every call site with them.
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

// Which of the calls that `taken` marks a run sampled by `stride` takes: the
// marked calls whose place among them is `offset` modulo `stride`, where
// the offset is the seed plus a number drawn from `path` (so each path
// starts elsewhere). Seeds N to N + stride - 1 take each marked call once;
// stride 1 takes every marked call.
std::vector<bool> SeededSample(const std::vector<bool>& taken, size_t stride, unsigned long long seed,
                               const std::string& path);

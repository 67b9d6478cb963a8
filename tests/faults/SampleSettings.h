// How much of the sweep and the explorations a run takes, from the
// environment the test runs in (scripts/test sets it; LoopSampling.h says
// what is taken):
// - QORTEST_SWEEP_STRIDE=N: every Nth of the runs (the everyday tier; the
//   emulated 32-bit route sets 7 for the 32-bit sweep); unset, every run;
// - QORTEST_SEED=N: the seed that places the sample, printed by each test;
//   the same seed takes the same runs, and N strides of seeds in a row take
//   them all. Unset, 0.
#pragma once

#include <cstddef>

size_t SampleStride();
unsigned long long SampleSeed();

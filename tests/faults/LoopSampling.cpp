#include "LoopSampling.h"

#include <functional>
#include <map>

namespace {

std::map<std::string, size_t> CallsPerKey(const std::vector<std::string>& keys) {
    std::map<std::string, size_t> callsOf;
    for (const std::string& key : keys) ++callsOf[key];
    return callsOf;
}

bool IsLoop(size_t calls) { return calls > kLoopCalls; }

// SplitMix64's finaliser: every bit of the input moves every bit of the output.
unsigned long long Mix(unsigned long long value) {
    value += 0x9E3779B97F4A7C15ULL;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ULL;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBULL;
    return value ^ (value >> 31);
}

}  // namespace

std::vector<bool> SampledCalls(const std::vector<std::string>& keys, size_t loopEnds, size_t loopStride) {
    const std::map<std::string, size_t> callsOf = CallsPerKey(keys);
    std::map<std::string, size_t> seen;
    std::vector<bool> taken;
    for (const std::string& key : keys) {
        size_t nth = seen[key]++;
        size_t all = callsOf.at(key);
        taken.push_back(!IsLoop(all) || nth < loopEnds || nth >= all - loopEnds || nth % loopStride == 0);
    }
    return taken;
}

size_t LoopKeys(const std::vector<std::string>& keys) {
    size_t loops = 0;
    for (const auto& [key, calls] : CallsPerKey(keys)) loops += IsLoop(calls) ? 1 : 0;
    return loops;
}

unsigned long long SeedFor(unsigned long long seed, const std::string& what) {
    // std::hash of a string is the same in every run of one build, and the
    // seed is mixed in after it, so that close seeds part at once.
    return Mix(Mix(seed) ^ std::hash<std::string>{}(what));
}

std::vector<bool> SeededSample(const std::vector<bool>& taken, size_t stride, unsigned long long seed,
                               const std::string& path) {
    if (stride <= 1) return taken;
    const size_t offset = (seed % stride + SeedFor(0, path) % stride) % stride;
    std::vector<bool> sampled(taken.size(), false);
    size_t place = 0;
    for (size_t call = 0; call < taken.size(); ++call) {
        if (taken[call]) sampled[call] = place++ % stride == offset;
    }
    return sampled;
}

#include "LoopSampling.h"

#include <map>

namespace {

std::map<std::string, size_t> CallsPerKey(const std::vector<std::string>& keys) {
    std::map<std::string, size_t> callsOf;
    for (const std::string& key : keys) ++callsOf[key];
    return callsOf;
}

bool IsLoop(size_t calls) { return calls > kLoopCalls; }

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

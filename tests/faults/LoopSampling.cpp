#include "LoopSampling.h"

#include <map>

std::vector<bool> SampledCalls(const std::vector<std::string>& keys, size_t loopEnds, size_t loopStride) {
    std::map<std::string, size_t> callsOf;
    for (const std::string& key : keys) ++callsOf[key];
    std::map<std::string, size_t> seen;
    std::vector<bool> taken;
    for (const std::string& key : keys) {
        size_t nth = seen[key]++;
        size_t all = callsOf[key];
        taken.push_back(all <= kLoopCalls || nth < loopEnds || nth >= all - loopEnds || nth % loopStride == 0);
    }
    return taken;
}

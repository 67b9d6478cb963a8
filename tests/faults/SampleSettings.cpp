#include "SampleSettings.h"

#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

// The variable's value, or "" when it is unset or too long to be a number.
std::string Variable(const char* name) {
    char value[32];
    DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
    return length > 0 && length < sizeof value ? std::string(value, length) : std::string();
}

}  // namespace

size_t SampleStride() {
    unsigned long stride = std::strtoul(Variable("QORTEST_SWEEP_STRIDE").c_str(), nullptr, 10);
    return stride > 0 ? stride : 1;
}

unsigned long long SampleSeed() { return std::strtoull(Variable("QORTEST_SEED").c_str(), nullptr, 10); }

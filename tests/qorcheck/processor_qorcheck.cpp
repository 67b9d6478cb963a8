// qorcheck on Windows for another processor: the same program, with
// GetNativeSystemInfo answering the processor that QORTEST_NATIVE_PROCESSOR
// names (a PROCESSOR_ARCHITECTURE_ number). Wine answers only its own.
#include "ImportPatch.h"
#include "MQorCheck.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

using NativeSystemInfo = void(WINAPI*)(LPSYSTEM_INFO);

NativeSystemInfo realNativeSystemInfo = nullptr;
WORD reportedProcessor = 0;

void WINAPI ReportedNativeSystemInfo(LPSYSTEM_INFO system) {
    realNativeSystemInfo(system);
    system->wProcessorArchitecture = reportedProcessor;
}

}  // namespace

int main(int argc, char** argv) {
    const char* processor = std::getenv("QORTEST_NATIVE_PROCESSOR");
    if (processor != nullptr) {
        reportedProcessor = static_cast<WORD>(std::strtoul(processor, nullptr, 10));
        realNativeSystemInfo = reinterpret_cast<NativeSystemInfo>(
            PatchImport("GetNativeSystemInfo", reinterpret_cast<void*>(&ReportedNativeSystemInfo)));
        if (realNativeSystemInfo == nullptr) {
            std::fputs("qorcheck_processor: GetNativeSystemInfo is not imported\n", stderr);
            return 3;
        }
    }
    return RunQorCheck(argc, argv);
}

#include "FaultPlan.h"

#include "FaultHooks.h"
#include "FileOperationLog.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

enum class Mode { Off, Count, Fail, Short, Kill, Record };

// The calls in the order they came, so that a run that fails the Nth call
// can be told which function that is, even when it cannot report itself,
// and where each came from, so that a loop is told from a call made once.
constexpr long kOrderKept = 1 << 16;

struct Plan {
    Mode mode = Mode::Off;
    long target = 0;     // the call, counting from 1, that meets the fault
    long calls = 0;      // hooked calls so far
    long transfers = 0;  // ReadFile and WriteFile calls so far
    const char* injected = nullptr;
    uintptr_t imageBase = 0;
    HookId order[kOrderKept];
    uintptr_t sites[kOrderKept];  // offsets in the image
};

// Only the hooks touch it, and the commands run on one thread.
Plan plan;

// "count", "record", "fail:N", "short:N" or "kill:N", N from 1.
bool ParsePlan(const char* text) {
    if (std::strcmp(text, "count") == 0) {
        plan.mode = Mode::Count;
        return true;
    }
    if (std::strcmp(text, "record") == 0) {
        plan.mode = Mode::Record;
        return true;
    }
    const char* number = nullptr;
    if (std::strncmp(text, "fail:", 5) == 0) {
        plan.mode = Mode::Fail;
        number = text + 5;
    } else if (std::strncmp(text, "short:", 6) == 0) {
        plan.mode = Mode::Short;
        number = text + 6;
    } else if (std::strncmp(text, "kill:", 5) == 0) {
        plan.mode = Mode::Kill;
        number = text + 5;
    } else {
        return false;
    }
    char* end = nullptr;
    plan.target = std::strtol(number, &end, 10);
    return *number != '\0' && *end == '\0' && plan.target > 0;
}

}  // namespace

bool FaultComesNow(HookId hook, const void* site) {
    if (plan.mode == Mode::Off) return false;
    ++HookCallCount(hook);
    if (plan.calls < kOrderKept) {
        plan.order[plan.calls] = hook;
        plan.sites[plan.calls] = reinterpret_cast<uintptr_t>(site) - plan.imageBase;
    }
    ++plan.calls;
    if (plan.mode == Mode::Kill && plan.calls == plan.target) TerminateProcess(GetCurrentProcess(), kKilledExitCode);
    if (plan.mode != Mode::Fail || plan.calls != plan.target) return false;
    plan.injected = HookName(hook);
    return true;
}

long HookedCallsSoFar() { return plan.calls; }

bool ShortTransferNow(HookId hook) {
    if (plan.mode == Mode::Off) return false;
    ++plan.transfers;
    if (plan.mode != Mode::Short || plan.transfers != plan.target) return false;
    plan.injected = HookName(hook);
    return true;
}

void ArmFaultPlan() {
    const char* text = std::getenv("QORTEST_FAULT_PLAN");
    if (text == nullptr) return;
    if (!ParsePlan(text)) {
        std::fprintf(stderr, "QORTEST_FAULT_PLAN: \"%s\" is no plan\n", text);
        std::exit(3);
    }
    if (plan.mode == Mode::Record) {
        const char* operations = std::getenv("QORTEST_FAULT_OPS");
        if (operations == nullptr || !OpenFileOperationLog(operations)) {
            std::fputs("QORTEST_FAULT_OPS: no file for the file operations\n", stderr);
            std::exit(3);
        }
    }
    plan.imageBase = reinterpret_cast<uintptr_t>(GetModuleHandleA(nullptr));
    InstallHooks();
}

void ReportFaultPlan() {
    if (plan.mode == Mode::Off) return;
    plan.mode = Mode::Off;
    const char* path = std::getenv("QORTEST_FAULT_REPORT");
    if (path == nullptr) return;
    std::FILE* report = std::fopen(path, "wb");
    if (report == nullptr) return;
    std::fprintf(report, "calls %ld\ntransfers %ld\n", plan.calls, plan.transfers);
    if (plan.injected != nullptr) std::fprintf(report, "injected %s\n", plan.injected);
    for (int hook = 0; hook < kHookCount; ++hook) {
        HookId id = static_cast<HookId>(hook);
        if (HookCallCount(id) > 0) std::fprintf(report, "call %s %ld\n", HookName(id), HookCallCount(id));
    }
    std::fputs("order", report);
    for (long call = 0; call < plan.calls && call < kOrderKept; ++call) {
        std::fprintf(report, " %s", HookName(plan.order[call]));
    }
    std::fputs("\nsites", report);
    for (long call = 0; call < plan.calls && call < kOrderKept; ++call) {
        std::fprintf(report, " %llx", static_cast<unsigned long long>(plan.sites[call]));
    }
    std::fputs("\n", report);
    std::fclose(report);
}

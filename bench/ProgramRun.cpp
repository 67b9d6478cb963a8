/*
 * Runs one child process to its end and fills a ProgramRun with its wall time, exit code,
 * processor time and memory peaks. The wait either blocks or wakes about every 2 ms to read the
 * counters, and both ways finish with one more reading. Peaks already in the ProgramRun are only
 * ever raised, so separate measurements need a fresh one each.
 */
#include "ProgramRun.h"

#include "Stopwatch.h"
#include "Win32Owners.h"

#include <psapi.h>

#include <cstdio>

namespace {

// The peaks so far: each reading can only raise them.
void ReadMemoryCounters(HANDLE process, ProgramRun* run) {
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    // A failed reading leaves the earlier peaks as they are.
    if (!GetProcessMemoryInfo(process, &counters, sizeof counters)) return;
    if (counters.PeakPagefileUsage > run->peakPrivate) run->peakPrivate = counters.PeakPagefileUsage;
    if (counters.PeakWorkingSetSize > run->peakWorkingSet) run->peakWorkingSet = counters.PeakWorkingSetSize;
}

}  // namespace

bool RunToEnd(HANDLE nul, const std::string& commandLine, ProgramRun* run, bool readMemoryWhileRunning) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    // The child gets these handles by inheritance, so `nul` must have been opened as inheritable.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nul;
    startup.hStdOutput = nul;
    startup.hStdError = nul;
    PROCESS_INFORMATION process = {};
    std::string line = commandLine;  // CreateProcessA may write into it
    double start = NowSeconds();
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        std::fprintf(stderr, "cannot start %s (error %lu)\n", commandLine.c_str(), GetLastError());
        return false;
    }
    // The open handle keeps the process object after the exit, so its exit code and times can
    // still be read below.
    UniqueHandle processHandle(process.hProcess);
    UniqueHandle threadHandle(process.hThread);
    if (readMemoryWhileRunning) {
        while (WaitForSingleObject(processHandle.get(), 2) == WAIT_TIMEOUT) ReadMemoryCounters(processHandle.get(), run);
    } else {
        WaitForSingleObject(processHandle.get(), INFINITE);
    }
    // Taken before the queries below, so that their cost is not counted.
    run->seconds = NowSeconds() - start;
    GetExitCodeProcess(processHandle.get(), &run->exitCode);
    FILETIME created, exited, kernel, user;
    if (GetProcessTimes(processHandle.get(), &created, &exited, &kernel, &user)) {
        auto seconds = [](const FILETIME& time) {
            // A FILETIME holds 100 ns units in two 32-bit halves: 2,500,000 units give 0.25 s.
            return static_cast<double>((static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime) / 1e7;
        };
        run->cpuSeconds = seconds(kernel) + seconds(user);
    }
    ReadMemoryCounters(processHandle.get(), run);
    return true;
}

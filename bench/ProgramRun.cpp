#include "ProgramRun.h"

#include "Stopwatch.h"
#include "Win32Owners.h"

#include <psapi.h>

#include <cstdio>

bool RunToEnd(HANDLE nul, const std::string& commandLine, ProgramRun* run) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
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
    UniqueHandle processHandle(process.hProcess);
    UniqueHandle threadHandle(process.hThread);
    WaitForSingleObject(processHandle.get(), INFINITE);
    run->seconds = NowSeconds() - start;
    GetExitCodeProcess(processHandle.get(), &run->exitCode);
    FILETIME created, exited, kernel, user;
    if (GetProcessTimes(processHandle.get(), &created, &exited, &kernel, &user)) {
        auto seconds = [](const FILETIME& time) {
            return static_cast<double>((static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime) / 1e7;
        };
        run->cpuSeconds = seconds(kernel) + seconds(user);
    }
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    if (GetProcessMemoryInfo(processHandle.get(), &counters, sizeof counters)) {
        run->peakPrivate = counters.PeakPagefileUsage;
        run->peakWorkingSet = counters.PeakWorkingSetSize;
    }
    return true;
}

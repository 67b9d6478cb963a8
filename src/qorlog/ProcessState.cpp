#include "ProcessState.h"

#include "Win32Owners.h"

namespace {

constexpr ULONGLONG kTicksPerMillisecond = 10000;

ULONGLONG Ticks(const FILETIME& time) {
    return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

}  // namespace

ProcessState ProbeProcess(DWORD processId, const SYSTEMTIME& since) {
    UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process.valid()) {
        // No such process is the answer; a process that may not be asked is none.
        return GetLastError() == ERROR_INVALID_PARAMETER ? ProcessState::Gone : ProcessState::Unknown;
    }
    DWORD exitCode = 0;
    if (!GetExitCodeProcess(process.get(), &exitCode)) return ProcessState::Unknown;
    // A process that ended stays while someone holds a handle to it.
    if (exitCode != STILL_ACTIVE) return ProcessState::Gone;

    FILETIME created, exited, kernel, user;
    FILETIME createdLocal, sinceLocal;
    if (!GetProcessTimes(process.get(), &created, &exited, &kernel, &user) ||
        !FileTimeToLocalFileTime(&created, &createdLocal) || !SystemTimeToFileTime(&since, &sinceLocal)) {
        return ProcessState::Unknown;
    }
    // The record's time is cut to the millisecond; so is the creation time.
    bool createdBefore = Ticks(createdLocal) / kTicksPerMillisecond <= Ticks(sinceLocal) / kTicksPerMillisecond;
    return createdBefore ? ProcessState::Running : ProcessState::Gone;
}

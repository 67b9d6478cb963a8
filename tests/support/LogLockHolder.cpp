#include "LogLockHolder.h"

#include "SampleInstallation.h"

namespace {

std::string LockedEventName() { return "qortest-lock-held-" + std::to_string(GetCurrentProcessId()); }

}  // namespace

LogLockHolder::LogLockHolder(const std::string& logPath, const std::string& folder)
    : locked_(CreateEventA(nullptr, TRUE, FALSE, LockedEventName().c_str())),
      holder_(ProgramPath("lock_holder"), JoinCommandLine({"lock_holder", logPath, LockedEventName()}),
              CurrentEnvironment(), folder) {
    // The holder signals the event once it has the lock; a holder that ended
    // instead never will.
    HANDLE waitFor[] = {locked_.get(), holder_.Process()};
    holds_ = locked_.valid() && WaitForMultipleObjects(2, waitFor, FALSE, 10000) == WAIT_OBJECT_0;
}

void LogLockHolder::Kill() {
    if (killed_) return;
    killed_ = true;
    TerminateProcess(holder_.Process(), 1);
    try {
        holder_.Wait();
    } catch (...) {
    }
}

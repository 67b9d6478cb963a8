// Another process that holds the command log's lock: the test program
// lock_holder, started and waited for until it has the lock. It holds it
// until it is killed, by Kill() or at the end of the scope.
#pragma once

#include "ProgramRunner.h"

#include <string>

class LogLockHolder {
public:
    // Starts the holder on `logPath` from `folder`; Holds() tells whether it
    // took the lock within ten seconds.
    LogLockHolder(const std::string& logPath, const std::string& folder);
    ~LogLockHolder() { Kill(); }
    LogLockHolder(const LogLockHolder&) = delete;
    LogLockHolder& operator=(const LogLockHolder&) = delete;

    bool Holds() const { return holds_; }
    // Ends the holder as a killed command ends: the system releases its lock
    // with its handle.
    void Kill();

private:
    UniqueHandle locked_;
    RunningProgram holder_;
    bool holds_ = false;
    bool killed_ = false;
};

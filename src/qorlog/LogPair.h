// Reading sracmd.log.bak and sracmd.log as one text, while commands append to
// the log and may rotate it. The reader takes no lock and writes nothing: both
// files are opened sharing read, write and delete, so no writer ever waits for
// it and no rotation fails because of it.
//
// A rotation copies the log into a new backup and then empties the log. Read
// between the two files, it would lose the records that moved to the backup,
// or show them twice; read across the log, it could mix the old log's start
// with the new one's. Every rotation makes the backup a new file: the backup
// is looked at again after the log was read, and the pair is read again
// whenever it is not the same file as before.
#pragma once

#include <windows.h>

#include <string>

struct LogFileText {
    std::string path;
    bool present = false;  // a missing backup is no error: the log has never rotated
    std::string bytes;
};

struct LogPair {
    LogFileText backup;
    LogFileText log;
    // The backup changed under every attempt: what was read may miss or
    // double the records of a rotation.
    bool rotatedWhileRead = false;
};

struct ReadFailure {
    std::string path;
    DWORD error = 0;
};

// How many times the pair is read before the reader gives up waiting for a
// quiet moment.
inline constexpr int kReadAttempts = 4;

// Called between reading the backup and reading the log, so that tests can
// rotate the log just there.
using BetweenReads = void (*)(const std::string& logPath);

// False, and what failed, when a file cannot be read (the backup may be missing).
bool ReadLogPair(const std::string& logPath, LogPair* pair, ReadFailure* failure, BetweenReads between = nullptr);

// The shared command log, sracmd.log. Every command instance on the host
// appends to it under a whole-file lock; past 1 MiB it is copied to a single
// backup (sracmd.log.bak) and emptied before the next record.
//
// The log holds only whole lines: a record that cannot be written whole is
// taken back out, and a line left without its line feed by a writer that was
// ended mid-record is cut off by the next writer before it appends. A last
// line without its line feed that cannot be such a record (see
// LongestRecord.h) is someone else's text: it is kept and ended. Zeros that a
// power cut left where records were not yet stored are cut off the log's end,
// or, before a record that was stored, made a line of their own. The backup is
// replaced only by a whole copy, made first in sracmd.log.bak.tmp and flushed
// to the disk. Records themselves are not flushed.
//
// A CommandLog object is a hold on the log: the file is opened by the first
// record and stays open until the last hold of the process ends. Logging
// never fails a command: a record that cannot be written is dropped silently.
#pragma once

#include "Win32Owners.h"

#include <windows.h>

#include <string>

// Writes bytes to the log or its backup; WriteFile's shape, so tests can put
// a writer of their own in its place.
using FileWriter = BOOL(WINAPI*)(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
                                  LPOVERLAPPED overlapped);
// Makes what was written to a file durable; FlushFileBuffers' shape, so tests
// can see the call and make it fail.
using FileFlusher = BOOL(WINAPI*)(HANDLE file);

class CommandLog {
public:
    CommandLog();
    ~CommandLog();
    CommandLog(const CommandLog&) = delete;
    CommandLog& operator=(const CommandLog&) = delete;

    // Appends one record; `write` writes the record and, when the log is
    // rotated, the copy. Reports nothing; only a failure to obtain memory can
    // pass out of it.
    void Write(const char* sourceFile, int line, const std::string& message, FileWriter write = &WriteFile);

    // Copies the whole log, through its handle, into the temporary file beside
    // the backup, flushes that to the disk and puts it in the backup's place.
    // True only when every byte read was written and flushed and the backup
    // replaced; otherwise the backup is as it was and the temporary file is gone.
    static bool CopyToBackup(HANDLE log, const std::string& backupPath, FileWriter write = &WriteFile,
                             FileFlusher flush = &FlushFileBuffers);

    // The temporary file that a rotation copies the log into.
    static std::string TemporaryBackupPath(const std::string& backupPath);

    // The backup that a rotation replaces.
    static std::string BackupPath(const std::string& logPath);

    // Opens the log file with the access and sharing of every writer; the
    // records create it (OPEN_ALWAYS), a look at it does not (OPEN_EXISTING).
    static HANDLE OpenFile(const std::string& logPath, DWORD creation);

    // Forgets where the log lies, so that the next record reads the registry
    // as a fresh process would. For tests that change the installation.
    static void ForgetLocation();

private:
    static bool Open();
};

// Releases a lock; UnlockFileEx's shape, so tests can make the release fail.
using FileUnlocker = BOOL(WINAPI*)(HANDLE file, DWORD reserved, DWORD bytesLow, DWORD bytesHigh,
                                   LPOVERLAPPED overlapped);

// Holds the exclusive whole-file lock for one record write; the lock is
// released on every way out. A lock that cannot be released would keep every
// later record waiting, the next one of this very process included, which
// would wait for itself: the handle is closed then, which releases every lock
// it holds, and the next record opens the log again.
class LogFileLock {
public:
    explicit LogFileLock(UniqueFile& file, FileUnlocker unlock = &UnlockFileEx) : file_(file), unlock_(unlock) {}
    ~LogFileLock() { Unlock(); }
    LogFileLock(const LogFileLock&) = delete;
    LogFileLock& operator=(const LogFileLock&) = delete;

    // Waits for the lock as long as another holder keeps it.
    bool Lock();
    // Takes the lock only if nobody holds it now, without waiting.
    bool TryLock();
    void Unlock();

private:
    bool LockWith(DWORD flags);

    UniqueFile& file_;
    FileUnlocker unlock_;
    bool locked_ = false;
};

#include "CommandLog.h"

#include "LogLocation.h"
#include "LogSizeLimit.h"
#include "LongestRecord.h"
#include "RecordFormat.h"
#include "Win32Owners.h"

#include <string_view>

namespace {

// Process-wide: one log file, shared by every hold of the process. The
// commands are single-threaded, so plain counts do.
constexpr ULONGLONG kUnknownEnd = ~0ULL;

struct LogState {
    UniqueFile file;
    std::string path;
    DWORD processId = 0;
    int useCount = 0;
    // The log's size right after this process's own last record went in
    // whole. While the log still has that size, nobody has written since and
    // its last line is known whole, so the read that looks for a torn line is
    // spared: the records of one command mostly follow each other.
    ULONGLONG ownEnd = kUnknownEnd;
};

// At namespace scope, made before main: a static inside a function is made
// on first use under a lock of the threads library, which obtains memory for
// it and ends the process when none is left.
LogState logState;

LogState& State() { return logState; }

constexpr DWORD kCopyBufferSize = 2048;

bool SeekTo(HANDLE file, ULONGLONG offset) {
    LONG high = static_cast<LONG>(offset >> 32);
    SetLastError(NO_ERROR);
    return SetFilePointer(file, static_cast<LONG>(offset), &high, FILE_BEGIN) != INVALID_SET_FILE_POINTER ||
           GetLastError() == NO_ERROR;
}

// A seek and a plain read: under Wine a read at an OVERLAPPED offset costs
// several times as much, and this runs for every record.
bool ReadAt(HANDLE file, ULONGLONG offset, char* buffer, DWORD size) {
    DWORD bytesRead = 0;
    return SeekTo(file, offset) && ReadFile(file, buffer, size, &bytesRead, nullptr) && bytesRead == size;
}

bool CutAt(HANDLE file, ULONGLONG size) { return SeekTo(file, size) && SetEndOfFile(file); }

// Appends CR LF, or nothing when not both bytes can be written.
bool EndLastLine(HANDLE file, ULONGLONG size, FileWriter write) {
    DWORD written = 0;
    if (SeekTo(file, size) && write(file, "\r\n", 2, &written, nullptr) && written == 2) return true;
    CutAt(file, size);
    return false;
}

// A writer ended in the middle of a record (a killed session) leaves the
// record's first part as the log's last line, without its line feed. The next
// record would continue that line and read as part of it, and what is left of
// a cut record can misstate it ("Return code=12" cut after "=1"), so such a
// line goes. Only such a line goes: one that does not begin with a record's
// time stamp, or is longer than any record, was left by no writer of ours (an
// editor leaves a note without its line end, another program a log of its
// own). It is kept and ended with CR LF, so that the next record starts on a
// line of its own. A whole log costs one read of its last byte; the search for
// the line's start reads no further back than the longest record. False when
// the log cannot be read, cut or ended: nothing may be appended then.
bool MendLastLine(HANDLE file, ULONGLONG* size, FileWriter write) {
    if (*size == 0) return true;
    char last = 0;
    if (!ReadAt(file, *size - 1, &last, 1)) return false;
    if (last == '\n') return true;

    // A record cut short lacks at least its line feed: such a line is shorter
    // than the longest record, so it begins within the bytes read here.
    const DWORD window = static_cast<DWORD>(*size < kLongestRecord ? *size : kLongestRecord);
    std::string tail(window, '\0');
    if (!ReadAt(file, *size - window, tail.data(), window)) return false;
    size_t lineFeed = tail.rfind('\n');
    bool lineStartsInTail = lineFeed != std::string::npos || *size < kLongestRecord;
    size_t lineStart = lineFeed == std::string::npos ? 0 : lineFeed + 1;
    if (lineStartsInTail && StartsWithRecordStamp(std::string_view(tail).substr(lineStart))) {
        ULONGLONG end = *size - (window - lineStart);
        if (!CutAt(file, end)) return false;
        *size = end;
        return true;
    }
    if (!EndLastLine(file, *size, write)) return false;
    *size += 2;
    return true;
}

bool CopyWholeFile(HANDLE from, HANDLE to, FileWriter write) {
    // Unchecked, a failed seek would leave the position at the end: an empty
    // copy, taken for the whole log, would replace the backup and the log
    // would be emptied after it.
    if (!SeekTo(from, 0)) return false;
    char buffer[kCopyBufferSize];
    for (;;) {
        DWORD bytesRead = 0;
        if (!ReadFile(from, buffer, sizeof buffer, &bytesRead, nullptr)) return false;
        if (bytesRead == 0) return true;
        DWORD bytesWritten = 0;
        // A short write (a full disk) is a failed copy.
        if (!write(to, buffer, bytesRead, &bytesWritten, nullptr) || bytesWritten != bytesRead) return false;
    }
}

}  // namespace

CommandLog::CommandLog() { ++State().useCount; }

CommandLog::~CommandLog() {
    LogState& state = State();
    if (--state.useCount == 0) {
        state.file.reset();
        state.ownEnd = kUnknownEnd;
    }
}

void CommandLog::ForgetLocation() { State().path.clear(); }

bool CommandLog::Open() {
    LogState& state = State();
    if (state.file.valid()) return true;
    if (state.processId == 0) state.processId = GetCurrentProcessId();
    if (state.path.empty() && !LocateCommandLog(&state.path)) {
        state.path.clear();
        return false;
    }
    state.file.reset(OpenFile(state.path, OPEN_ALWAYS));
    return state.file.valid();
}

void CommandLog::Write(const char* sourceFile, int line, const std::string& message, FileWriter write) {
    // The record carries the time it was asked for, not the time the lock came.
    SYSTEMTIME now;
    GetLocalTime(&now);

    if (!Open()) return;
    LogState& state = State();
    HANDLE file = state.file.get();

    LogFileLock lock(state.file);
    if (!lock.Lock()) return;

    // A size whose low part happens to equal INVALID_FILE_SIZE is real: only
    // the error code tells a failure apart.
    DWORD sizeHigh = 0;
    SetLastError(NO_ERROR);
    DWORD sizeLow = GetFileSize(file, &sizeHigh);
    if (sizeLow == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return;

    // Before the size test, so that the backup never carries a torn line.
    ULONGLONG size = (static_cast<ULONGLONG>(sizeHigh) << 32) | sizeLow;
    if (size != state.ownEnd && !MendLastLine(file, &size, write)) return;
    state.ownEnd = kUnknownEnd;
    sizeLow = static_cast<DWORD>(size);
    sizeHigh = static_cast<DWORD>(size >> 32);

    // Size test, copy, emptying and append happen under one lock, so no other
    // writer's record can fall between the copy and the emptying, and a writer
    // that waited finds the log already emptied.
    if (IsLogOverLimit(sizeLow, sizeHigh) && CopyToBackup(file, BackupPath(state.path), write)) {
        SetFilePointer(file, 0, nullptr, FILE_BEGIN);
        SetEndOfFile(file);
    }

    // Another process may have written since we opened the file: the end is
    // sought only now, under the lock.
    LONG endHigh = 0;
    SetLastError(NO_ERROR);
    DWORD endLow = SetFilePointer(file, 0, &endHigh, FILE_END);
    if (endLow == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) return;

    std::string record = FormatRecord(now, state.processId, sourceFile, line, message);
    DWORD written = 0;
    ULONGLONG end = (static_cast<ULONGLONG>(static_cast<DWORD>(endHigh)) << 32) | endLow;
    if (!write(file, record.data(), static_cast<DWORD>(record.size()), &written, nullptr) ||
        written != record.size()) {
        // A full disk takes only part of a record: the part goes again, so
        // that the next record does not continue it.
        CutAt(file, end);
        return;
    }
    state.ownEnd = end + record.size();
}

std::string CommandLog::TemporaryBackupPath(const std::string& backupPath) { return backupPath + ".tmp"; }

std::string CommandLog::BackupPath(const std::string& logPath) { return logPath + ".bak"; }

HANDLE CommandLog::OpenFile(const std::string& logPath, DWORD creation) {
    return CreateFileA(logPath.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       creation, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool CommandLog::CopyToBackup(HANDLE log, const std::string& backupPath, FileWriter write, FileFlusher flush) {
    // The copy becomes the backup only once whole: a disk that fills, or a
    // writer ended, during the copy leaves the previous backup as it was. Only
    // the lock holder writes the temporary file, so one fixed name does; one
    // left by a writer that was ended is simply made anew. The move is written
    // through, which makes the new name durable but not the data behind it:
    // the data is flushed first, or after a power cut the backup could name
    // a copy that never reached the disk.
    const std::string temporaryPath = TemporaryBackupPath(backupPath);
    UniqueFile temporary(CreateFileA(temporaryPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!temporary.valid()) return false;
    bool copied = CopyWholeFile(log, temporary.get(), write) && flush(temporary.get());
    temporary.reset();
    if (copied && MoveFileExA(temporaryPath.c_str(), backupPath.c_str(),
                              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return true;
    }
    DeleteFileA(temporaryPath.c_str());
    return false;
}

bool LogFileLock::Lock() { return LockWith(LOCKFILE_EXCLUSIVE_LOCK); }

bool LogFileLock::TryLock() { return LockWith(LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY); }

bool LogFileLock::LockWith(DWORD flags) {
    OVERLAPPED whole = {};
    locked_ = LockFileEx(file_.get(), flags, 0, MAXDWORD, MAXDWORD, &whole) != FALSE;
    return locked_;
}

void LogFileLock::Unlock() {
    if (!locked_) return;
    OVERLAPPED whole = {};
    if (!unlock_(file_.get(), 0, MAXDWORD, MAXDWORD, &whole)) file_.reset();
    locked_ = false;
}

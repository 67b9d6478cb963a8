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
    // Whether a record has looked for what a power cut left at the log's end
    // (MendZeros) since the log was opened: once is enough, since a cut ends
    // every writer, and the one who comes first after it mends.
    bool zerosMended = false;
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

// How far back from the log's end the first record after the log is opened
// looks for zeros that a power cut left.
constexpr DWORD kZeroSearchWindow = 4096;

bool WriteLineEndAt(HANDLE file, ULONGLONG offset, FileWriter write) {
    DWORD written = 0;
    return SeekTo(file, offset) && write(file, "\r\n", 2, &written, nullptr) && written == 2;
}

// Where the run of NUL bytes that ends at `end` begins.
bool StartOfZeros(HANDLE file, ULONGLONG end, ULONGLONG* start) {
    char buffer[kZeroSearchWindow];
    *start = end;
    while (*start > 0) {
        const DWORD chunk = static_cast<DWORD>(*start < sizeof buffer ? *start : sizeof buffer);
        if (!ReadAt(file, *start - chunk, buffer, chunk)) return false;
        DWORD zeros = 0;
        while (zeros < chunk && buffer[chunk - 1 - zeros] == '\0') ++zeros;
        *start -= zeros;
        if (zeros < chunk) return true;
    }
    return true;
}

// A power cut keeps a file's new end but not always the bytes written there
// (only a flush stores them, and records are not flushed): where records were
// appended, the log can hold zeros instead, at its end or, when a later
// record's bytes were stored, before that record on its line. No writer of
// ours writes a NUL byte. So the first record after the log is opened, which
// reads the log's last bytes instead of its last byte alone:
// - cuts off a run of two or more zeros at the end (a single NUL can end
//   someone else's UTF-16 text; two can end none but one whose last character
//   is NUL), then goes on as for any last line;
// - ends a run of two or more zeros that a record's time stamp follows with
//   CR LF in place of its last two zeros, so that the record starts its own
//   line (where only the line end before the record was lost, the line is
//   whole again; otherwise the zeros stay, a line of their own), and, when
//   the line before the zeros has no end, ends it with CR LF in place of the
//   first two.
// `last` receives the log's last byte. False when the log cannot be read,
// cut or written: nothing may be appended then.
bool MendZeros(HANDLE file, ULONGLONG* size, char* last, FileWriter write) {
    char tail[kZeroSearchWindow];
    DWORD window = static_cast<DWORD>(*size < sizeof tail ? *size : sizeof tail);
    if (!ReadAt(file, *size - window, tail, window)) return false;
    if (window >= 2 && tail[window - 1] == '\0' && tail[window - 2] == '\0') {
        ULONGLONG start = 0;
        if (!StartOfZeros(file, *size, &start) || !CutAt(file, start)) return false;
        *size = start;
        window = static_cast<DWORD>(*size < sizeof tail ? *size : sizeof tail);
        if (window > 0 && !ReadAt(file, *size - window, tail, window)) return false;
    }
    *last = window > 0 ? tail[window - 1] : '\n';
    const ULONGLONG windowStart = *size - window;
    DWORD at = 0;
    while (at < window) {
        if (tail[at] != '\0') {
            ++at;
            continue;
        }
        DWORD runEnd = at;
        while (runEnd < window && tail[runEnd] == '\0') ++runEnd;
        if (runEnd - at >= 2 && StartsWithRecordStamp(std::string_view(tail + runEnd, window - runEnd))) {
            // Zeros after someone else's line lost its line end with them:
            // the line gets one back, so that the zeros stand alone.
            const bool lineBeforeOpen = at > 0 && tail[at - 1] != '\n';
            if (lineBeforeOpen && runEnd - at >= 4 && !WriteLineEndAt(file, windowStart + at, write)) return false;
            if (!WriteLineEndAt(file, windowStart + runEnd - 2, write)) return false;
        }
        at = runEnd;
    }
    return true;
}

// A writer ended in the middle of a record (a killed session) leaves the
// record's first part as the log's last line, without its line feed. The next
// record would continue that line and read as part of it, and what is left of
// a cut record can misstate it ("Return code=12" cut after "=1"), so such a
// line goes. Only such a line goes: one that does not begin with a record's
// time stamp, or is longer than any record, was left by no writer of ours (an
// editor leaves a note without its line end, another program a log of its
// own). It is kept and ended with CR LF, so that the next record starts on a
// line of its own. A whole log costs one read of its last byte (of its last
// bytes for the first record after the log is opened, `firstRecord`, which
// also mends what a power cut left); the search for the line's start reads no
// further back than the longest record. False when the log cannot be read,
// cut or ended: nothing may be appended then.
bool MendLastLine(HANDLE file, ULONGLONG* size, bool firstRecord, FileWriter write) {
    if (*size == 0) return true;
    char last = 0;
    if (firstRecord) {
        if (!MendZeros(file, size, &last, write)) return false;
        if (*size == 0) return true;
    } else if (!ReadAt(file, *size - 1, &last, 1)) {
        return false;
    }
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
    state.zerosMended = false;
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
    if (size != state.ownEnd && !MendLastLine(file, &size, !state.zerosMended, write)) return;
    state.zerosMended = true;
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

/*
 * Reads the backup, then the log, then opens the backup's path again to see whether it still names
 * the same file; only then does the pass count. ReadOne takes identity and bytes from one handle,
 * while IdentifyPath takes the identity alone. Each new attempt overwrites the texts of the one
 * before. The failure is filled in only when the result is false.
 */
#include "LogPair.h"

#include "CommandLog.h"
#include "Win32Owners.h"

namespace {

// Which file a path names now, and whether a rotation has replaced it: a new
// file has a new index, and a rewritten one a new size or write time.
struct FileIdentity {
    bool present = false;
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;
    DWORD sizeHigh = 0;
    DWORD sizeLow = 0;
    FILETIME lastWrite = {};

    bool operator==(const FileIdentity& other) const {
        // Two missing files are equal, so a log without a backup passes at the first attempt; a
        // backup that appears or vanishes between the looks counts as a change.
        if (present != other.present) return false;
        return !present || (volume == other.volume && indexHigh == other.indexHigh && indexLow == other.indexLow &&
                            sizeHigh == other.sizeHigh && sizeLow == other.sizeLow &&
                            CompareFileTime(&lastWrite, &other.lastWrite) == 0);
    }
};

// The caller owns the handle; both callers put it into a UniqueFile at once.
HANDLE OpenForReading(const std::string& path) {
    return CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool IsMissing(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

bool Identify(HANDLE file, FileIdentity* identity) {
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(file, &information)) return false;
    identity->present = true;
    identity->volume = information.dwVolumeSerialNumber;
    identity->indexHigh = information.nFileIndexHigh;
    identity->indexLow = information.nFileIndexLow;
    identity->sizeHigh = information.nFileSizeHigh;
    identity->sizeLow = information.nFileSizeLow;
    identity->lastWrite = information.ftLastWriteTime;
    return true;
}

// To its end as it is while read: the log may grow meanwhile.
bool ReadToEnd(HANDLE file, DWORD sizeHint, std::string* bytes) {
    constexpr DWORD kChunk = 65536;
    bytes->clear();
    // Leaves a whole chunk beyond the expected size, because the read that finds the end needs
    // room too. For 100,000 bytes the reads return 65,536, 34,464 and 0, and the string peaks at
    // 165,536, just what was reserved. The size is only a hint: a file that grew makes the string
    // grow.
    bytes->reserve(static_cast<size_t>(sizeHint) + kChunk);
    for (;;) {
        size_t filled = bytes->size();
        bytes->resize(filled + kChunk);
        DWORD bytesRead = 0;
        if (!ReadFile(file, bytes->data() + filled, kChunk, &bytesRead, nullptr)) {
            // Drops the zeros that resize added for this read, keeping what earlier reads brought.
            bytes->resize(filled);
            return false;
        }
        bytes->resize(filled + bytesRead);
        if (bytesRead == 0) return true;
    }
}

// Reads one file; `mayBeMissing` makes a missing file an empty one.
bool ReadOne(LogFileText* text, bool mayBeMissing, FileIdentity* identity, ReadFailure* failure) {
    text->present = false;
    text->bytes.clear();
    *identity = FileIdentity();
    UniqueFile file(OpenForReading(text->path));
    if (!file.valid()) {
        DWORD error = GetLastError();
        // The identity stays at its default, which equals what IdentifyPath gives for a file that
        // is still missing.
        if (mayBeMissing && IsMissing(error)) return true;
        failure->path = text->path;
        failure->error = error;
        return false;
    }
    // The identity is taken before the bytes, so a change made during the read shows up in the
    // later comparison. GetLastError is asked below, so no other Windows call may come between the
    // failing one and it.
    if (!Identify(file.get(), identity) || !ReadToEnd(file.get(), identity->sizeLow, &text->bytes)) {
        failure->path = text->path;
        failure->error = GetLastError();
        return false;
    }
    text->present = true;
    return true;
}

bool IdentifyPath(const std::string& path, FileIdentity* identity, ReadFailure* failure) {
    *identity = FileIdentity();
    UniqueFile file(OpenForReading(path));
    // Kept at once for a failed open; if the open works but Identify fails, the code is fetched
    // afresh below.
    DWORD error = file.valid() ? NO_ERROR : GetLastError();
    if (!file.valid() && IsMissing(error)) return true;
    if (file.valid() && Identify(file.get(), identity)) return true;
    failure->path = path;
    failure->error = file.valid() ? GetLastError() : error;
    return false;
}

}  // namespace

bool ReadLogPair(const std::string& logPath, LogPair* pair, ReadFailure* failure, BetweenReads between) {
    pair->backup.path = CommandLog::BackupPath(logPath);
    pair->log.path = logPath;
    pair->rotatedWhileRead = false;
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        FileIdentity backupRead;
        // The log's identity is not compared: the log may grow between reads without harm, and a
        // rotation shows in the backup.
        FileIdentity unused;
        if (!ReadOne(&pair->backup, true, &backupRead, failure)) return false;
        if (between != nullptr) between(logPath);
        if (!ReadOne(&pair->log, false, &unused, failure)) return false;
        FileIdentity backupNow;
        if (!IdentifyPath(pair->backup.path, &backupNow, failure)) return false;
        if (backupNow == backupRead) return true;
    }
    // Still a success: the texts of the last attempt stay in the pair, and the flag tells the
    // caller to warn about them.
    pair->rotatedWhileRead = true;
    return true;
}

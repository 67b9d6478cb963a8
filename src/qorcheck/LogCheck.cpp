#include "HostChecks.h"

#include "CheckMessages.h"
#include "CommandLog.h"
#include "FileSystem.h"
#include "LogLocation.h"
#include "LogSizeLimit.h"
#include "Win32Owners.h"

using CheckMessages::Format;

namespace {

// The size of a file (not a folder) that a writer may hold open right now:
// read from its attributes, without opening it, so no writer is kept out.
bool SizeOfFile(const std::string& path, ULONGLONG* size) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return false;
    }
    *size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return true;
}

void CheckBackup(const std::string& logPath, CheckResult* result) {
    std::string backupPath = CommandLog::BackupPath(logPath);
    ULONGLONG size = 0;
    if (SizeOfFile(backupPath, &size)) {
        result->Add(Verdict::Ok, Format(CheckMessages::kBackup, size));
    } else {
        result->Add(Verdict::Ok, CheckMessages::kNoBackup);
    }
    std::string leftover = CommandLog::TemporaryBackupPath(backupPath);
    if (IsExistingFile(leftover)) result->Add(Verdict::Warn, Format(CheckMessages::kLeftoverCopy, leftover.c_str()));
}

// Asks for the lock without waiting and gives it back at once: a record
// write of a command would wait where this does not get it.
void CheckLock(UniqueFile& log, CheckResult* result) {
    LogFileLock lock(log);
    if (lock.TryLock()) {
        result->Add(Verdict::Ok, CheckMessages::kLogFree);
        return;
    }
    DWORD error = GetLastError();
    if (error == ERROR_LOCK_VIOLATION) {
        result->Add(Verdict::Warn, CheckMessages::kLogLocked);
    } else {
        result->Add(Verdict::Fail, Format(CheckMessages::kLogUnlockable, static_cast<unsigned long>(error)));
    }
}

}  // namespace

CheckResult CheckLog() {
    CheckResult result;
    std::string logPath;
    if (!LocateCommandLog(&logPath)) {
        result.Add(Verdict::Fail, Format(CheckMessages::kLogNotLocated, CheckMessages::kSetInstallPath));
        return result;
    }
    std::string folder = FolderOf(logPath);
    if (!IsExistingFolder(folder)) {
        result.Add(Verdict::Fail, Format(CheckMessages::kLogFolderMissing, folder.c_str()));
        return result;
    }

    // Opened as a writer opens it, but never created and never written.
    UniqueFile log(CommandLog::OpenFile(logPath, OPEN_EXISTING));
    if (!log.valid()) {
        DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) {
            result.Add(Verdict::Ok, Format(CheckMessages::kLogNotYet, logPath.c_str()));
        } else {
            result.Add(Verdict::Fail,
                       Format(CheckMessages::kLogUnopenable, logPath.c_str(), static_cast<unsigned long>(error)));
        }
        CheckBackup(logPath, &result);
        return result;
    }

    LARGE_INTEGER size;
    if (GetFileSizeEx(log.get(), &size)) {
        result.Add(Verdict::Ok, Format(CheckMessages::kLogSize, logPath.c_str(),
                                       static_cast<unsigned long long>(size.QuadPart)));
        if (IsLogOverLimit(size.LowPart, static_cast<DWORD>(size.HighPart))) {
            result.Add(Verdict::Ok, Format(CheckMessages::kLogOverLimit, static_cast<unsigned long>(kLogSizeLimit)));
        }
    } else {
        result.Add(Verdict::Warn, Format(CheckMessages::kLogSizeUnknown, static_cast<unsigned long>(GetLastError())));
    }
    CheckBackup(logPath, &result);
    CheckLock(log, &result);
    return result;
}

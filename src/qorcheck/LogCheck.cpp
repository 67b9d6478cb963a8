#include "HostChecks.h"

#include "CheckMessages.h"
#include "CommandLog.h"
#include "FileSystem.h"
#include "FormatText.h"
#include "LogLocation.h"
#include "LogSizeLimit.h"
#include "Win32Owners.h"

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

// Whether a file that stands in the rotation's way can be opened as the
// rotation opens it; opened without writing, so nothing changes.
bool OpensAs(const std::string& path, DWORD access, DWORD sharing, DWORD* error) {
    UniqueFile file(CreateFileA(path.c_str(), access, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.valid()) return true;
    *error = GetLastError();
    return false;
}

// What keeps a rotation from finishing: it writes the copy into the
// temporary file (made anew, so it must not be held open by another
// process) and moves that over the backup (which takes the right to delete
// it). Empty when nothing does.
std::string RotationBlocker(const std::string& backupPath, const std::string& temporaryPath) {
    DWORD error = ERROR_SUCCESS;
    if (IsExistingFolder(temporaryPath)) {
        return FormatText(CheckMessages::kRotationPlaceIsFolder, temporaryPath.c_str());
    }
    if (IsExistingFile(temporaryPath) && !OpensAs(temporaryPath, GENERIC_WRITE, FILE_SHARE_READ, &error)) {
        return FormatText(CheckMessages::kRotationPlaceHeld, temporaryPath.c_str(), static_cast<unsigned long>(error));
    }
    if (IsExistingFolder(backupPath)) return FormatText(CheckMessages::kRotationPlaceIsFolder, backupPath.c_str());
    if (IsExistingFile(backupPath) &&
        !OpensAs(backupPath, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &error)) {
        return FormatText(CheckMessages::kRotationPlaceHeld, backupPath.c_str(), static_cast<unsigned long>(error));
    }
    return {};
}

// The backup, a copy left over, and whether the next rotation can finish:
// over the limit, a log that cannot rotate grows with every record.
void CheckBackup(const std::string& logPath, bool overLimit, CheckResult* result) {
    std::string backupPath = CommandLog::BackupPath(logPath);
    std::string temporaryPath = CommandLog::TemporaryBackupPath(backupPath);
    std::string blocker = RotationBlocker(backupPath, temporaryPath);
    if (overLimit) {
        const char* overLimitText = blocker.empty() ? CheckMessages::kLogOverLimit : CheckMessages::kLogOverLimitOnly;
        result->Add(Verdict::Ok, FormatText(overLimitText, static_cast<unsigned long>(kLogSizeLimit)));
    }
    ULONGLONG size = 0;
    if (SizeOfFile(backupPath, &size)) {
        result->Add(Verdict::Ok, FormatText(CheckMessages::kBackup, size));
    } else if (!IsExistingFolder(backupPath)) {
        result->Add(Verdict::Ok, CheckMessages::kNoBackup);
    }
    if (!blocker.empty()) {
        result->Add(overLimit ? Verdict::Fail : Verdict::Warn,
                    FormatText(overLimit ? CheckMessages::kRotationStopped : CheckMessages::kRotationWouldStop,
                               blocker.c_str()));
    } else if (IsExistingFile(temporaryPath)) {
        result->Add(Verdict::Warn, FormatText(CheckMessages::kLeftoverCopy, temporaryPath.c_str()));
    }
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
        result->Add(Verdict::Fail, FormatText(CheckMessages::kLogUnlockable, static_cast<unsigned long>(error)));
    }
}

}  // namespace

CheckResult CheckLog() {
    CheckResult result;
    std::string logPath;
    if (!LocateCommandLog(&logPath)) {
        result.Add(Verdict::Fail, FormatText(CheckMessages::kLogNotLocated, CheckMessages::kSetInstallPath));
        return result;
    }
    std::string folder = FolderOf(logPath);
    if (IsExistingFile(folder)) {
        result.Add(Verdict::Fail, FormatText(CheckMessages::kLogFolderIsFile, folder.c_str()));
        return result;
    }
    if (!IsExistingFolder(folder)) {
        result.Add(Verdict::Fail, FormatText(CheckMessages::kLogFolderMissing, folder.c_str()));
        return result;
    }

    // Opened as a writer opens it, but never created and never written.
    UniqueFile log(CommandLog::OpenFile(logPath, OPEN_EXISTING));
    if (!log.valid()) {
        DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) {
            result.Add(Verdict::Ok, FormatText(CheckMessages::kLogNotYet, logPath.c_str()));
        } else if (IsExistingFolder(logPath)) {
            result.Add(Verdict::Fail, FormatText(CheckMessages::kLogIsFolder, logPath.c_str()));
        } else if (error == ERROR_SHARING_VIOLATION) {
            result.Add(Verdict::Fail,
                       FormatText(CheckMessages::kLogHeld, logPath.c_str(), static_cast<unsigned long>(error)));
        } else {
            result.Add(Verdict::Fail,
                       FormatText(CheckMessages::kLogUnopenable, logPath.c_str(), static_cast<unsigned long>(error)));
        }
        CheckBackup(logPath, false, &result);
        return result;
    }

    LARGE_INTEGER size;
    bool overLimit = false;
    if (GetFileSizeEx(log.get(), &size)) {
        result.Add(Verdict::Ok, FormatText(CheckMessages::kLogSize, logPath.c_str(),
                                           static_cast<unsigned long long>(size.QuadPart)));
        overLimit = IsLogOverLimit(size.LowPart, static_cast<DWORD>(size.HighPart));
    } else {
        // A record write that cannot read the size drops its record.
        result.Add(Verdict::Fail,
                   FormatText(CheckMessages::kLogSizeUnknown, static_cast<unsigned long>(GetLastError())));
    }
    CheckBackup(logPath, overLimit, &result);
    CheckLock(log, &result);
    return result;
}

/*
 * Checks what the commands derive from the registered install path, each step resting on the one
 * before: the value, the adapter folder, then the archive inside it. A value that is not found, or
 * an adapter folder that is a file or missing, ends the check early. A missing closing backslash
 * or a folder the launch refuses is reported, and the check goes on.
 */
#include "HostChecks.h"

#include "AdapterLaunch.h"
#include "CheckMessages.h"
#include "FileSystem.h"
#include "FormatText.h"
#include "InstallationKeys.h"
#include "InstallationReads.h"
#include "Messages.h"
#include "ValueFindings.h"

CheckResult CheckRecoveryManager() {
    CheckResult result;
    InstallationValue installPath = ReadRecoveryManagerInstallPath();
    if (installPath.outcome != InstallationRead::Found) {
        AddRefusedValue(kRecoveryManagerKey, kInstallPathValue, installPath,
                        {CheckMessages::kLaunchingCommands, Messages::kRecoveryManagerNotInstalled,
                         CheckMessages::kInstallRecoveryManager, CheckMessages::kSetInstallPath},
                        &result);
        return result;
    }
    result.Add(Verdict::Ok, DescribeFoundValue(kInstallPathValue, installPath));

    InstallationDirectories directories{AdapterDirectoryIn(installPath.text), {}};
    // Looks at the text as registered, not at the folder derived from it. The empty test comes
    // first because back() on an empty string is undefined.
    if (installPath.text.empty() || installPath.text.back() != '\\') {
        result.Add(Verdict::Warn, FormatText(CheckMessages::kNoTrailingBackslash, directories.adapterDir.c_str()));
    }
    CheckFolderPassesLaunch(directories.adapterDir, &result);
    // The file test gets the path without its last character; the folder test below gets it whole.
    std::string adapterPath = directories.adapterDir.substr(0, directories.adapterDir.size() - 1);
    if (IsExistingFile(adapterPath)) {
        result.Add(Verdict::Fail, FormatText(CheckMessages::kAdapterFolderIsFile, directories.adapterDir.c_str()));
        return result;
    }
    if (!IsExistingFolder(directories.adapterDir)) {
        result.Add(Verdict::Fail, FormatText(CheckMessages::kAdapterFolderMissing, directories.adapterDir.c_str()));
        return result;
    }
    result.Add(Verdict::Ok, FormatText(CheckMessages::kAdapterFolder, directories.adapterDir.c_str()));
    std::string archive = AdapterClassPath(directories);
    // Tested before the file test, so that a folder under the archive's name gets its own message
    // and not the one for a missing archive. An archive that is there adds no line.
    if (IsExistingFolder(archive)) {
        result.Add(Verdict::Fail, FormatText(CheckMessages::kAdapterArchiveIsFolder, archive.c_str()));
    } else if (!IsExistingFile(archive)) {
        result.Add(Verdict::Fail, FormatText(CheckMessages::kAdapterArchiveMissing, archive.c_str()));
    }
    return result;
}

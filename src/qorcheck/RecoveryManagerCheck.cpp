#include "HostChecks.h"

#include "AdapterLaunch.h"
#include "CheckMessages.h"
#include "FileSystem.h"
#include "InstallationKeys.h"
#include "InstallationReads.h"
#include "Messages.h"
#include "ValueFindings.h"

using CheckMessages::Format;

CheckResult CheckRecoveryManager() {
    CheckResult result;
    InstallationValue installPath = ReadRecoveryManagerInstallPath();
    if (installPath.outcome != InstallationRead::Found) {
        AddRefusedValue(kRecoveryManagerKey, "InstallPath", installPath, CheckMessages::kLaunchingCommands,
                        Messages::kRecoveryManagerNotInstalled, CheckMessages::kSetInstallPath, &result);
        return result;
    }
    result.Add(Verdict::Ok, DescribeFoundValue("InstallPath", installPath));

    InstallationDirectories directories{AdapterDirectoryIn(installPath.text), {}};
    if (installPath.text.empty() || installPath.text.back() != '\\') {
        result.Add(Verdict::Warn, Format(CheckMessages::kNoTrailingBackslash, directories.adapterDir.c_str()));
    }
    CheckFolderPassesLaunch(directories.adapterDir, &result);
    if (!IsExistingFolder(directories.adapterDir)) {
        result.Add(Verdict::Fail, Format(CheckMessages::kAdapterFolderMissing, directories.adapterDir.c_str()));
        return result;
    }
    result.Add(Verdict::Ok, Format(CheckMessages::kAdapterFolder, directories.adapterDir.c_str()));
    std::string archive = AdapterClassPath(directories);
    if (!IsExistingFile(archive)) {
        result.Add(Verdict::Fail, Format(CheckMessages::kAdapterArchiveMissing, archive.c_str()));
    }
    return result;
}

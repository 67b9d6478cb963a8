#include "HostChecks.h"

#include "AdapterLaunch.h"
#include "CheckMessages.h"
#include "FileSystem.h"
#include "InstallationKeys.h"
#include "InstallationReads.h"
#include "Messages.h"
#include "ValueFindings.h"

using CheckMessages::Format;

namespace {

void CheckModuleFolder(CheckResult* result) {
    InstallationValue pathName = ReadModulePathName();
    if (pathName.outcome != InstallationRead::Found) {
        AddRefusedValue(kModulePathKey, "PathName", pathName, CheckMessages::kModuleDataCommands,
                        Messages::kModuleNotInstalled, CheckMessages::kSetPathName, result);
        return;
    }
    result->Add(Verdict::Ok, DescribeFoundValue("PathName", pathName));
    const std::string& folder = pathName.text;
    CheckFolderPassesLaunch(folder, result);
    if (!IsExistingFolder(folder)) {
        result->Add(Verdict::Fail, Format(CheckMessages::kModuleFolderMissing, folder.c_str()));
        return;
    }
    result->Add(Verdict::Ok, Format(CheckMessages::kModuleFolder, folder.c_str()));
    std::string properties = ModulePropertiesPath(folder);
    if (!IsExistingFile(properties)) {
        result->Add(Verdict::Warn, Format(CheckMessages::kPropertiesMissing, properties.c_str()));
    }
}

void CheckModuleVersion(CheckResult* result) {
    InstallationValue versionLevel = ReadModuleVersionLevel();
    if (versionLevel.outcome != InstallationRead::Found) {
        AddRefusedValue(kModuleVersionKey, "VersionLevel", versionLevel, CheckMessages::kVersionCommand,
                        Messages::kModuleNotInstalled, CheckMessages::kSetVersionLevel, result);
        return;
    }
    result->Add(Verdict::Ok, DescribeFoundValue("VersionLevel", versionLevel));
}

}  // namespace

CheckResult CheckModule() {
    CheckResult result;
    CheckModuleFolder(&result);
    CheckModuleVersion(&result);
    return result;
}

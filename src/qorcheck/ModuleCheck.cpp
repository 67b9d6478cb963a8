/*
 * Checks the module's two registry values, its path name and its version level, and what the path
 * name leads to on disk. The folder part goes from the value to the folder and then to the
 * properties file, and stops at the first step that leaves nothing further to look at. The version
 * part stands apart and runs whatever the folder part found.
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

namespace {

void CheckModuleFolder(CheckResult* result) {
    InstallationValue pathName = ReadModulePathName();
    if (pathName.outcome != InstallationRead::Found) {
        // The braces hold the texts that go with a refusal of this value; the version check passes
        // its own set, sharing the messages about a module that is not installed.
        AddRefusedValue(kModulePathKey, kPathNameValue, pathName,
                        {CheckMessages::kModuleDataCommands, Messages::kModuleNotInstalled,
                         CheckMessages::kInstallModule, CheckMessages::kSetPathName},
                        result);
        return;
    }
    result->Add(Verdict::Ok, DescribeFoundValue(kPathNameValue, pathName));
    // Refers into pathName, which lives until the function returns.
    const std::string& folder = pathName.text;
    // Comes before the disk tests, so what it finds is reported even when the folder turns out to
    // be missing.
    CheckFolderPassesLaunch(folder, result);
    // A file in the folder's place is asked for first; otherwise the next test would report it as
    // a missing folder.
    if (IsExistingFile(folder)) {
        result->Add(Verdict::Fail, FormatText(CheckMessages::kModuleFolderIsFile, folder.c_str()));
        return;
    }
    if (!IsExistingFolder(folder)) {
        result->Add(Verdict::Fail, FormatText(CheckMessages::kModuleFolderMissing, folder.c_str()));
        return;
    }
    result->Add(Verdict::Ok, FormatText(CheckMessages::kModuleFolder, folder.c_str()));
    std::string properties = ModulePropertiesPath(folder);
    if (IsExistingFolder(properties)) {
        // Trouble with the properties file is only a warning, whereas a missing folder fails the
        // check.
        result->Add(Verdict::Warn, FormatText(CheckMessages::kPropertiesIsFolder, properties.c_str()));
    } else if (!IsExistingFile(properties)) {
        result->Add(Verdict::Warn, FormatText(CheckMessages::kPropertiesMissing, properties.c_str()));
    }
}

void CheckModuleVersion(CheckResult* result) {
    InstallationValue versionLevel = ReadModuleVersionLevel();
    if (versionLevel.outcome != InstallationRead::Found) {
        AddRefusedValue(kModuleVersionKey, kVersionLevelValue, versionLevel,
                        {CheckMessages::kVersionCommand, Messages::kModuleNotInstalled, CheckMessages::kInstallModule,
                         CheckMessages::kSetVersionLevel},
                        result);
        return;
    }
    result->Add(Verdict::Ok, DescribeFoundValue(kVersionLevelValue, versionLevel));
}

}  // namespace

CheckResult CheckModule() {
    CheckResult result;
    // An early return inside this call ends only the folder part, so one report can show both a
    // bad folder and a bad version level.
    CheckModuleFolder(&result);
    CheckModuleVersion(&result);
    return result;
}

#include "InstallationReads.h"

#include "InstallationKeys.h"

InstallationValue ReadRecoveryManagerInstallPath() {
    return ReadInstallationValue(kRecoveryManagerKey, "InstallPath", 4);
}

InstallationValue ReadModulePathName() { return ReadInstallationValue(kModulePathKey, "PathName", 3); }

InstallationValue ReadModuleVersionLevel() { return ReadInstallationValue(kModuleVersionKey, "VersionLevel", 0); }

std::string AdapterDirectoryIn(const std::string& installPath) { return installPath + kAdapterSubdirectory; }

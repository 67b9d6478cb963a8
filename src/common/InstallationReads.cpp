/*
 * Pairs each installation value with its key and smallest accepted size.
 */
#include "InstallationReads.h"

#include "InstallationKeys.h"

// The size includes a stored NUL, so "C:\" with its NUL just reaches 4.
InstallationValue ReadRecoveryManagerInstallPath() {
    return ReadInstallationValue(kRecoveryManagerKey, kInstallPathValue, 4);
}

InstallationValue ReadModulePathName() { return ReadInstallationValue(kModulePathKey, kPathNameValue, 3); }

InstallationValue ReadModuleVersionLevel() { return ReadInstallationValue(kModuleVersionKey, kVersionLevelValue, 0); }

std::string AdapterDirectoryIn(const std::string& installPath) { return installPath + kAdapterSubdirectory; }

// The three registry readings behind the installation lookups, each with its
// key, value name and smallest size in one place: the commands raise on their
// outcome (CQorCommon.h), a diagnosis reports it, and both read alike.
#pragma once

#include "InstallationValue.h"

#include <string>

// The recovery manager's "InstallPath".
InstallationValue ReadRecoveryManagerInstallPath();
// The storage module's "PathName".
InstallationValue ReadModulePathName();
// The storage module's "VersionLevel".
InstallationValue ReadModuleVersionLevel();

// The adapter directory inside an InstallPath: the subdirectory is appended
// as it is, so an InstallPath without its trailing backslash runs into it.
std::string AdapterDirectoryIn(const std::string& installPath);

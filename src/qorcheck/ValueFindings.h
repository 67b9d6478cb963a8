// Describing a registry value as the installation lookups read it: what was
// found, or why the lookup refused it. The outcome is the lookup's own; this
// only puts into words what it saw.
#pragma once

#include "CheckResult.h"
#include "InstallationValue.h"

#include <string>

// `name "text" (REG_SZ, N bytes, 64-bit registry view)`.
std::string DescribeFoundValue(const char* valueName, const InstallationValue& value);

// A FAIL for a value that is not Found: why the lookup refused it, naming its
// key or value; what `commands` would end with (`missingMessage` when the key
// is in neither view, the unexpected error otherwise); and `change`.
void AddRefusedValue(const char* key, const char* valueName, const InstallationValue& value, const char* commands,
                     const char* missingMessage, const char* change, CheckResult* result);

// A folder that the launch puts between quotes: one holding what the launch
// refuses there is a FAIL, since the commands raise the unexpected error.
void CheckFolderPassesLaunch(const std::string& folder, CheckResult* result);

// Describing a registry value as the installation lookups read it: what was
// found, or why the lookup refused it. The outcome is the lookup's own; this
// only puts into words what it saw.
#pragma once

#include "CheckResult.h"
#include "InstallationValue.h"

#include <string>

// `name "text" (REG_SZ, N bytes, 64-bit registry view)`.
std::string DescribeFoundValue(const char* valueName, const InstallationValue& value);

// What the commands would end with, and what to do, for a value that is not
// Found: where the key is in neither view, the product is not installed
// (`notInstalled`, `install`); otherwise the value is wrong (the unexpected
// error, `change`).
struct RefusedValueOutcome {
    const char* commands;
    const char* notInstalled;
    const char* install;
    const char* change;
};

// A FAIL for a value that is not Found: why the lookup refused it, naming its
// key or value, and its outcome.
void AddRefusedValue(const char* key, const char* valueName, const InstallationValue& value,
                     const RefusedValueOutcome& outcome, CheckResult* result);

// A folder that the launch puts between quotes: one holding what the launch
// refuses there is a FAIL, since the commands raise the unexpected error.
void CheckFolderPassesLaunch(const std::string& folder, CheckResult* result);

// The java.exe line that starts the adapter's copy-group class: qorgroups
// runs it, and a diagnosis measures the room it leaves for a group name.
#pragma once

#include "AdapterLaunch.h"
#include "CopyGroupRequest.h"

#include <string>

// The line for one request in these folders; built, not run.
std::string CopyGroupLaunchLine(const InstallationDirectories& directories, const CopyGroupRequest& request);

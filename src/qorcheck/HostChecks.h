// The checks of qorcheck, one function each, in the order they run. Each
// reads what the commands read, with the commands' own functions, and changes
// nothing: no log record, no file, no registry value, no program started.
#pragma once

#include "CheckResult.h"
#include "CommandFrame.h"

CheckResult CheckRights(RightsCheck rightsCheck);
CheckResult CheckRecoveryManager();
CheckResult CheckLog();
CheckResult CheckModule();
CheckResult CheckInterpreter();
CheckResult CheckJava();
CheckResult CheckLaunch();
CheckResult CheckHost();

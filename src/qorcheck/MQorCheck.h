// qorcheck: a read-only diagnosis of this host for qorgroups, qorprobe and
// qormodule. Every check runs, whatever the others found; the exit code is 1
// when one failed.
#pragma once

#include "HostChecks.h"

// The rights check is a parameter so that a refusing check can be tried.
int RunQorCheck(int argc, char** argv, RightsCheck rightsCheck = &CheckAdminRights);

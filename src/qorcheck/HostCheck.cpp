#include "HostChecks.h"

#include "CheckMessages.h"
#include "ProcessWordSize.h"

CheckResult CheckHost() {
    CheckResult result;
    result.Add(Verdict::Ok,
               CheckMessages::Format(CheckMessages::kHost, WindowsBits(), ProgramBits(), GetACP(), GetOEMCP()));
    return result;
}

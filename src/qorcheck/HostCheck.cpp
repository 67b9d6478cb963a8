/*
 * Reports the word sizes of Windows and of this program with the ANSI and OEM code pages, always
 * as Ok.
 */
#include "HostChecks.h"

#include "CheckMessages.h"
#include "FormatText.h"
#include "ProcessWordSize.h"

CheckResult CheckHost() {
    CheckResult result;
    result.Add(Verdict::Ok,
               FormatText(CheckMessages::kHost, WindowsBits(), ProgramBits(), GetACP(), GetOEMCP()));
    return result;
}

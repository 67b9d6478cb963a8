/*
 * Turns the code returned by the given rights check into one finding: ERROR_SUCCESS is Ok, any
 * other code is a Fail that shows the code and a message id.
 */
#include "HostChecks.h"

#include "CheckMessages.h"
#include "FormatText.h"
#include "Messages.h"

CheckResult CheckRights(RightsCheck rightsCheck) {
    CheckResult result;
    DWORD error = rightsCheck();
    if (error == ERROR_SUCCESS) {
        result.Add(Verdict::Ok, CheckMessages::kAdministrator);
    } else {
        result.Add(Verdict::Fail,
                   FormatText(CheckMessages::kNotAdministrator, static_cast<unsigned long>(error),
                                         CheckMessages::MessageId(Messages::kInsufficientPermissions).c_str()));
    }
    return result;
}

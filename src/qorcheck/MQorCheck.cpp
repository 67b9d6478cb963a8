/*
 * Runs the checks from one table, prints a line for each as soon as it ends, and closes with a
 * summary of the verdicts. RunQorCheck stores the caller's rights check first, since the table's
 * functions take no parameters, and then turns the counts into the exit code.
 */
#include "MQorCheck.h"

#include "CheckMessages.h"
#include "ConsoleOutput.h"
#include "FormatText.h"

#include <new>

#ifndef QOR_VERSION
#error "QOR_VERSION names the release"
#endif

namespace {

struct Check {
    const char* name;
    CheckResult (*run)();
};

// Carries the rights check from RunQorCheck to CheckCurrentRights; it must be set before the table
// is run.
RightsCheck currentRightsCheck = &CheckAdminRights;

CheckResult CheckCurrentRights() { return CheckRights(currentRightsCheck); }

// The order of the rows is the order of running and of the report lines.
constexpr Check kChecks[] = {
    {CheckMessages::kRightsName, &CheckCurrentRights},  {CheckMessages::kRecoveryManagerName, &CheckRecoveryManager},
    {CheckMessages::kLogName, &CheckLog},               {CheckMessages::kModuleName, &CheckModule},
    {CheckMessages::kInterpreterName, &CheckInterpreter}, {CheckMessages::kJavaName, &CheckJava},
    {CheckMessages::kLaunchName, &CheckLaunch},         {CheckMessages::kHostName, &CheckHost},
};

// A check that cannot finish is a FAIL of its own; the next one still runs.
CheckResult RunOneCheck(const Check& check) {
    try {
        return check.run();
    } catch (const std::bad_alloc&) {
        // Built afresh: findings the check had gathered before memory ran out are lost with its
        // own result. Other exception types are not caught here.
        CheckResult failed;
        failed.verdict = Verdict::Fail;
        failed.findings.push_back(CheckMessages::kCheckCannotRun);
        return failed;
    }
}

int RunChecks() {
    PrintLine(stdout, FormatText(CheckMessages::kHeader, QOR_VERSION));
    // Indexed by the value of Verdict: Ok 0, Warn 1, Fail 2. A further verdict would need a larger
    // array.
    int counts[3] = {0, 0, 0};
    for (const Check& check : kChecks) {
        CheckResult result = RunOneCheck(check);
        ++counts[static_cast<int>(result.verdict)];
        PrintLine(stdout, ReportLine(check.name, result));
    }
    PrintLine(stdout, FormatText(CheckMessages::kSummary, counts[static_cast<int>(Verdict::Fail)],
                                            counts[static_cast<int>(Verdict::Warn)],
                                            counts[static_cast<int>(Verdict::Ok)]));
    // Warnings leave the exit code alone: no Fail and three Warn give 0, a single Fail gives 1.
    return counts[static_cast<int>(Verdict::Fail)] == 0 ? 0 : 1;
}

}  // namespace

int RunQorCheck(int argc, char** /*argv*/, RightsCheck rightsCheck) {
    // An argument of any kind stops the run before the first check.
    if (argc > 1) {
        PrintLine(stderr, CheckMessages::kUsage);
        return 1;
    }
    currentRightsCheck = rightsCheck;
    // Catches memory running out between the checks, as when a report line is put together;
    // RunOneCheck handles it within them.
    try {
        return RunChecks();
    } catch (const std::bad_alloc&) {
        PrintLine(stderr, CheckMessages::kOutOfMemory);
        return 1;
    }
}

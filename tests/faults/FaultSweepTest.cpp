// Every call a command makes on its main paths, failed in turn. Each path is
// run once counting its calls, then once per call with that call failing, and
// once per ReadFile and WriteFile with that transfer short (a loop's calls
// sampled: CallsToFail below). After every run
// the rules are checked on what the run left:
// - it ended by itself within its bound, with 0 or 1 (never an exception code
//   or a C runtime abort);
// - 0 only when the work was done: the stand-in java.exe received the launch
//   line, or standard output holds the value asked for;
// - nothing was started after a check refused the run, and what was started
//   received exactly the line a run without faults starts;
// - standard error holds only the message catalogue's texts and the usage;
// - the log holds only whole records, and every record of before is in the
//   log or in its backup, and no end record tells of an end that did not
//   happen;
// - the registry is as it was.
// The rules that cannot hold for a given call are named where they are let
// go, with the reason.
#include "ExpectedOutput.h"
#include "Files.h"
#include "LoopSampling.h"
#include "RegistryEditor.h"
#include "SampleInstallation.h"
#include "SampleSettings.h"
#include "StartingLogs.h"
#include "SweepChecks.h"
#include "Win32Owners.h"

#include <gtest/gtest.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

namespace {

// What a run that ends with 0 has done.
enum class Work { Launches, Prints, Nothing };

struct SweepPath {
    const char* name;
    const char* command;
    std::vector<std::string> arguments;
    StartingLog logStart;
    Work work;
};

void PrintTo(const SweepPath& path, std::ostream* out) { *out << path.name; }

// A run's bound: a run takes a fraction of a second, and a hang must fail the
// run, not stall the sweep.
constexpr DWORD kRunTimeLimitMs = 30000;

// The hooks' report (FaultPlan.h).
struct FaultReport {
    long calls = 0;
    long transfers = 0;
    std::string injected;
    std::map<std::string, long> callsOf;
    std::vector<std::string> order;
    std::vector<std::string> sites;  // where each call of `order` came from
};

FaultReport ParseReport(const std::string& bytes) {
    FaultReport report;
    std::istringstream lines(bytes);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "calls") {
            words >> report.calls;
        } else if (word == "transfers") {
            words >> report.transfers;
        } else if (word == "injected") {
            words >> report.injected;
        } else if (word == "call") {
            std::string name;
            long count = 0;
            words >> name >> count;
            report.callsOf[name] = count;
        } else if (word == "order" || word == "sites") {
            std::vector<std::string>& list = word == "order" ? report.order : report.sites;
            for (std::string item; words >> item;) list.push_back(item);
        }
    }
    return report;
}

// The rotation's copy loop is sampled on both builds (LoopSampling.h): of a
// call site that is a loop, the first and the last kLoopEnds calls fail, and
// every kLoopStride-th between them. Every other call fails in a run of its
// own, and every transfer outside a loop is made short; so every call site
// fails at least once.
constexpr size_t kLoopEnds = 16;
constexpr size_t kLoopStride = 64;

// Which of the calls, given where each came from in the order they came,
// are failed.
std::vector<bool> CallsToFail(const std::vector<std::string>& sites) {
    return SampledCalls(sites, kLoopEnds, kLoopStride);
}

// Whether a stand-in java.exe runs in this prefix now.
bool StandInIsRunning() {
    // A failed snapshot is INVALID_HANDLE_VALUE, the empty value of the file owner.
    UniqueFile snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot.valid()) return false;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot.get(), &entry); more; more = Process32Next(snapshot.get(), &entry)) {
        if (_stricmp(entry.szExeFile, "java.exe") == 0) return true;
    }
    return false;
}

// A run whose wait for the class failed ends while the stand-in may still
// run and read the log (it opens it with delete sharing). Deleted under it,
// the log is only marked for deletion, and Wine removes the file at its path
// when the stand-in lets go: the next run's fresh log would go with it, and
// that run would find no log at all. So the next run waits for it.
void WaitForStandInsToEnd() {
    for (int tries = 0; tries < 600 && StandInIsRunning(); ++tries) Sleep(50);
}

class FaultSweepTest : public SampleInstallation, public ::testing::WithParamInterface<SweepPath> {
protected:
    std::string ReportPath() const { return Root() + "\\fault-report"; }

    // The log as each run finds it, and what the run must keep of it.
    std::string LogAtStart() const { return StartingLogBytes(GetParam().logStart); }
    std::string LogToKeep() const { return KeptLogBytes(GetParam().logStart); }

    void PrepareRun() const {
        WaitForStandInsToEnd();
        DeleteFileA(LogPath().c_str());
        DeleteFileA(BackupPath().c_str());
        DeleteFileA((BackupPath() + ".tmp").c_str());
        if (GetParam().logStart != StartingLog::None) WriteFileBytes(LogPath(), LogAtStart());
        for (const char* suffix : {"", ".environment", ".log"}) DeleteFileA((JavaRecordPath() + suffix).c_str());
        DeleteFileA(ReportPath().c_str());
    }

    struct Run {
        bool endedInTime = false;
        ProgramResult result;
        FaultReport report;
        std::vector<std::string> javaReceived;
    };

    Run RunWithPlan(const std::string& plan) const {
        PrepareRun();
        Environment environment = CommandEnvironment();
        environment["QORTEST_FAULT_PLAN"] = plan;
        environment["QORTEST_FAULT_REPORT"] = ReportPath();
        std::vector<std::string> all{GetParam().command};
        all.insert(all.end(), GetParam().arguments.begin(), GetParam().arguments.end());
        Run run;
        try {
            RunningProgram program(ProgramPath(std::string(GetParam().command) + "-faults"), JoinCommandLine(all),
                                   environment, Root(), kRunTimeLimitMs);
            run.result = program.Wait();
            run.endedInTime = true;
        } catch (const std::runtime_error&) {
            run.endedInTime = false;
        }
        run.report = ParseReport(ReadFileBytes(ReportPath()));
        run.javaReceived = JavaReceived();
        return run;
    }

    // The texts the command may print on standard error.
    std::vector<std::string> AllowedErrorTexts() const {
        std::string usage;
        const std::string command = GetParam().command;
        if (command == "qorgroups") usage = kQorGroupsUsage;
        if (command == "qorprobe") usage = "Usage : qorprobe ip-address\n";
        if (command == "qormodule") usage = "Usage : qormodule <option>\n  option : -path    Get VDL install path\n"
                                            "           -version Get VDL version\n";
        std::vector<std::string> texts;
        for (const char* message : {kArgumentsIncorrect, kUnexpectedError, kMemoryAllocationFailed,
                                    kInsufficientPermissions, kRecoveryManagerNotInstalled, kModuleNotInstalled}) {
            texts.push_back(AsCaptured(std::string(message) + "\n"));
            texts.push_back(message);
        }
        // The usage is written in one piece and its line end in another.
        texts.push_back(AsCaptured(usage));
        if (!usage.empty() && usage.back() == '\n') usage.pop_back();
        texts.push_back(AsCaptured(usage));
        return texts;
    }

    // What standard output holds after a run that printed its value.
    std::string PrintedValue() const {
        return AsCaptured((GetParam().arguments[0] == "-path" ? ModuleDir() : std::string(kSampleVersion)) + "\n");
    }

    // The rules a run broke, one text each.
    std::vector<std::string> BrokenRules(const Run& run, const Run& clean,
                                         const std::map<std::string, std::string>& registry) const {
        std::vector<std::string> broken;
        if (!run.endedInTime) {
            broken.push_back("did not end within " + std::to_string(kRunTimeLimitMs / 1000) + " s");
            return broken;
        }
        const ProgramResult& result = run.result;
        if (result.exitCode != 0 && result.exitCode != 1) {
            char code[16];
            std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result.exitCode));
            broken.push_back(std::string("ended with ") + code);
        }
        const bool started = !run.javaReceived.empty();
        if (result.exitCode == 0) {
            switch (GetParam().work) {
            case Work::Launches:
                if (!started) broken.push_back("ended with 0, but started nothing");
                break;
            case Work::Prints:
                if (result.out != PrintedValue()) broken.push_back("ended with 0, but printed \"" + result.out + "\"");
                break;
            case Work::Nothing:
                broken.push_back("ended with 0 for a line that must be refused");
                break;
            }
        }
        if (started) {
            if (run.javaReceived[0] != clean.javaReceived.at(0)) {
                broken.push_back("started java.exe with another line: " + run.javaReceived[0]);
            }
            for (const char* refusal : {kArgumentsIncorrect, kInsufficientPermissions, kRecoveryManagerNotInstalled,
                                        kModuleNotInstalled}) {
                if (result.err.find(refusal) != std::string::npos) {
                    broken.push_back(std::string("started java.exe after a check refused the run: ") + refusal);
                }
            }
        }
        std::string stray = StrayErrorText(result.err, AllowedErrorTexts());
        if (!stray.empty()) broken.push_back(stray);
        std::string records =
            LostOrBrokenRecords(LogAtStart(), LogToKeep(), GetParam().logStart == StartingLog::ForeignTail, ReadLog(),
                                ReadFileBytes(BackupPath()));
        if (!records.empty()) broken.push_back(records);
        // The stand-in ends with 0 and the commands with 0 or 1: any other
        // code in an end record tells of an end that did not happen.
        const std::string log = ReadLog();
        // A line without its line end is no record (the torn tail of before
        // the run, which a run may have to leave): the rule above sees to it.
        for (size_t at = log.find(kEnded); at != std::string::npos; at = log.find(kEnded, at + 1)) {
            size_t code = at + std::strlen(kEnded);
            size_t lineEnd = log.find("\r\n", code);
            if (lineEnd == std::string::npos) continue;
            std::string value = log.substr(code, lineEnd - code);
            if (value != "0" && value != "1") broken.push_back("an end record with the code " + value);
        }
        if (InstallationRegistryValues() != registry) broken.push_back("the registry changed");
        return broken;
    }
};

TEST_P(FaultSweepTest, EveryFailedCallKeepsTheRules) {
    const std::map<std::string, std::string> registry = InstallationRegistryValues();

    // The run without faults: it keeps the rules, and its call count is what
    // the sweep goes through.
    Run clean = RunWithPlan("count");
    ASSERT_TRUE(clean.endedInTime);
    ASSERT_EQ(clean.result.exitCode, GetParam().work == Work::Nothing ? 1u : 0u) << clean.result.err;
    if (GetParam().work == Work::Launches) {
        ASSERT_FALSE(clean.javaReceived.empty());
    }
    {
        std::vector<std::string> broken = BrokenRules(clean, clean, registry);
        ASSERT_TRUE(broken.empty()) << "the run without faults: " << broken[0];
    }
    const FaultReport& counted = clean.report;
    ASSERT_GT(counted.calls, 0) << "the hooks counted no call";

    ASSERT_EQ(counted.sites.size(), counted.order.size()) << "the report gives no call site for some calls";

    std::vector<std::string> plans;
    std::vector<std::string> transfers;      // the function of each transfer
    std::vector<std::string> transferSites;  // and where it came from
    for (size_t call = 0; call < counted.order.size(); ++call) {
        const std::string& function = counted.order[call];
        if (function == "ReadFile" || function == "WriteFile") {
            transfers.push_back(function);
            transferSites.push_back(counted.sites[call]);
        }
    }
    const std::vector<bool> failed = CallsToFail(counted.sites);
    const std::vector<bool> shortened = CallsToFail(transferSites);
    // The everyday tier's sample (SampleSettings.h); the full tier takes
    // every call CallsToFail marks.
    const size_t stride = SampleStride();
    const unsigned long long seed = SampleSeed();
    const std::vector<bool> toFail = SeededSample(failed, stride, seed, GetParam().name);
    const std::vector<bool> toShorten = SeededSample(shortened, stride, seed, std::string(GetParam().name) + " short");
    for (size_t call = 0; call < toFail.size(); ++call) {
        if (toFail[call]) plans.push_back("fail:" + std::to_string(call + 1));
    }
    for (size_t transfer = 0; transfer < toShorten.size(); ++transfer) {
        if (toShorten[transfer]) plans.push_back("short:" + std::to_string(transfer + 1));
    }

    long faultsMet = 0;
    for (size_t index = 0; index < plans.size(); ++index) {
        const std::string& plan = plans[index];
        Run run = RunWithPlan(plan);
        if (!run.report.injected.empty()) ++faultsMet;
        // The function of a failed call, from the run without faults: a run
        // that crashed reports nothing of its own.
        const bool isShort = plan.compare(0, 6, "short:") == 0;
        const size_t number = std::stoul(plan.substr(plan.find(':') + 1)) - 1;
        const std::string function = isShort ? transfers.at(number) : counted.order.at(number);
        for (const std::string& rule : BrokenRules(run, clean, registry)) {
            ADD_FAILURE() << plan << " (" << function << (run.report.injected.empty() ? ", no report" : "")
                          << "): " << rule << "\n  exit " << run.result.exitCode << ", stderr \"" << run.result.err
                          << "\"";
        }
    }

    const std::set<std::string> sites(counted.sites.begin(), counted.sites.end());
    std::printf("[ sweep    ] %s: %zu functions from %zu call sites (%zu of them loops, sampled), %ld calls (%ld "
                "transfers), %zu injected runs (every %zu, seed %llu), %ld faults met\n",
                GetParam().name, counted.callsOf.size(), sites.size(), LoopKeys(counted.sites), counted.calls,
                counted.transfers, plans.size(), stride, seed, faultsMet);
    EXPECT_EQ(faultsMet, static_cast<long>(plans.size())) << "runs whose fault never came";
}

INSTANTIATE_TEST_SUITE_P(
    Paths, FaultSweepTest,
    ::testing::Values(
        SweepPath{"QorGroupsQuery", "qorgroups", {"query"}, StartingLog::Whole, Work::Launches},
        SweepPath{"QorGroupsAddNoTest", "qorgroups", {"add", "-cg", "GRP1", "-notest"}, StartingLog::None,
                  Work::Launches},
        SweepPath{"QorProbeOneAddress", "qorprobe", {"192.0.2.1"}, StartingLog::Whole, Work::Launches},
        SweepPath{"QorModulePath", "qormodule", {"-path"}, StartingLog::Whole, Work::Prints},
        SweepPath{"QorModuleVersion", "qormodule", {"-version"}, StartingLog::None, Work::Prints},
        SweepPath{"RotatesTheLog", "qormodule", {"-version"}, StartingLog::OverLimit, Work::Prints},
        SweepPath{"AfterATornTail", "qormodule", {"-path"}, StartingLog::TornTail, Work::Prints},
        SweepPath{"AfterAForeignLastLine", "qormodule", {"-path"}, StartingLog::ForeignTail, Work::Prints},
        SweepPath{"RefusedLine", "qorgroups", {"add", "-cg"}, StartingLog::Whole, Work::Nothing}),
    [](const ::testing::TestParamInfo<SweepPath>& info) { return std::string(info.param.name); });

}  // namespace

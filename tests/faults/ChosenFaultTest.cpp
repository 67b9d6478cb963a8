// Single failed calls, each chosen for what it proves, on both builds: the
// sweep fails every call, but in the 32-bit suite, and in a short run of the
// 64-bit one, it runs only a sample of them, and these are the calls whose
// mishandling nothing else shows. Under plain Wine a buffered stream is
// written out at each line feed, so a full disk or a pipe without a reader
// meets the line feed and never the flush that follows it; the fault variants
// keep the line until the flush, as Windows does, and fail that flush alone.
//
// Each row runs the command's fault variant once counting its calls, picks
// the call by its function and its place among that function's calls, and
// runs it again with that call failing.
#include "ExpectedOutput.h"
#include "FaultReport.h"
#include "Files.h"
#include "SampleInstallation.h"

#include <gtest/gtest.h>

namespace {

struct ChosenFault {
    const char* name;
    const char* command;
    std::vector<std::string> arguments;
    const char* function;  // the hooked function whose call fails
    size_t occurrence;     // which of its calls, 1 for the first
    DWORD exitCode;
    std::string err;       // standard error as captured
    std::string message;   // the record between the start and the end
};

void PrintTo(const ChosenFault& row, std::ostream* out) { *out << row.name; }

std::string Captured(const char* message) { return AsCaptured(std::string(message) + "\n"); }

class ChosenFaultTest : public SampleInstallation, public ::testing::WithParamInterface<ChosenFault> {
protected:
    std::string ReportPath() const { return Root() + "\\fault-report"; }

    ProgramResult RunWithPlan(const std::string& plan) const {
        DeleteFileA(LogPath().c_str());
        DeleteFileA(ReportPath().c_str());
        Environment environment = CommandEnvironment();
        environment["QORTEST_FAULT_PLAN"] = plan;
        environment["QORTEST_FAULT_REPORT"] = ReportPath();
        std::vector<std::string> all{GetParam().command};
        all.insert(all.end(), GetParam().arguments.begin(), GetParam().arguments.end());
        return RunCommandLine(std::string(GetParam().command) + "-faults", JoinCommandLine(all), environment);
    }

    // The number of the chosen call among all hooked calls of a run without
    // faults (1 for the first), or 0 when the run makes fewer such calls.
    size_t ChosenCall() const {
        const std::vector<std::string> order = CallOrder(ReadFileBytes(ReportPath()));
        size_t seen = 0;
        for (size_t call = 0; call < order.size(); ++call) {
            if (order[call] == GetParam().function && ++seen == GetParam().occurrence) return call + 1;
        }
        return 0;
    }
};

TEST_P(ChosenFaultTest, IsReportedAndLeavesNoPartOfAText) {
    RunWithPlan("count");
    const size_t call = ChosenCall();
    ASSERT_NE(call, 0u) << "the run without faults makes no such call";

    const ProgramResult result = RunWithPlan("fail:" + std::to_string(call));

    EXPECT_NE(ReadFileBytes(ReportPath()).find(std::string("injected ") + GetParam().function), std::string::npos)
        << "the fault never came";
    EXPECT_EQ(result.exitCode, GetParam().exitCode);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, GetParam().err);
    const std::vector<LogRecord> records = ReadLogRecords();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].message, GetParam().message);
    EXPECT_EQ(records[2].message, EndRecordText(static_cast<int>(GetParam().exitCode)));
}

INSTANTIATE_TEST_SUITE_P(
    Calls, ChosenFaultTest,
    ::testing::Values(
        // The value is qormodule's whole work: when its flush fails (a full
        // disk under a redirection), the caller must not take the empty
        // output for the value.
        ChosenFault{"QorModulePathAnswerNotFlushed", "qormodule", {"-path"}, "fflush", 1, 1,
                    Captured(kUnexpectedError), kUnexpectedError},
        ChosenFault{"QorModuleVersionAnswerNotFlushed", "qormodule", {"-version"}, "fflush", 1, 1,
                    Captured(kUnexpectedError), kUnexpectedError},
        // The usage text, longer than 512 bytes, goes to standard error in
        // one write at its flush: when that write fails, none of it arrives.
        // A buffer smaller than the text would have written its first part
        // already, and left it cut in the middle of a line.
        ChosenFault{"QorGroupsUsageNotFlushed", "qorgroups", {"add", "-cg"}, "fflush", 1, 1,
                    Captured(kArgumentsIncorrect), kArgumentsIncorrect}),
    [](const ::testing::TestParamInfo<ChosenFault>& info) { return std::string(info.param.name); });

}  // namespace

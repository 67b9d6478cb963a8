// Single failed calls, each chosen for what it proves, on both builds. The
// sweep fails every call, but an everyday run takes only a sample of its runs
// (and the emulated 32-bit route every 7th): a call whose mishandling only the
// sweep showed gets a row here, so that no sample can miss it.
//
// Each row runs the command's fault variant (FaultPlan.h) once counting its
// calls, picks the call by its function and its place among that function's
// calls, and runs it again with that call failing.
#include "ExpectedOutput.h"
#include "FaultReport.h"
#include "Files.h"
#include "SampleInstallation.h"
#include "StartingLogs.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct ChosenCall {
    const char* function;  // the hooked function whose call fails
    size_t occurrence;     // which of its calls, 1 for the first
};

class ChosenFaultRun : public SampleInstallation {
protected:
    std::string ReportPath() const { return Root() + "\\fault-report"; }

    // The command's fault variant with `plan`, from `logBefore` as the log
    // and no backup.
    ProgramResult RunWithPlan(const std::string& command, const std::vector<std::string>& arguments,
                              const std::string& logBefore, const std::string& plan) const {
        DeleteFileA(LogPath().c_str());
        DeleteFileA(BackupPath().c_str());
        DeleteFileA(ReportPath().c_str());
        if (!logBefore.empty()) WriteFileBytes(LogPath(), logBefore);
        Environment environment = CommandEnvironment();
        environment["QORTEST_FAULT_PLAN"] = plan;
        environment["QORTEST_FAULT_REPORT"] = ReportPath();
        std::vector<std::string> all{command};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return RunCommandLine(command + "-faults", JoinCommandLine(all), environment);
    }

    // Runs the command once counting its calls, then once with the chosen
    // call failing, and checks that the fault came.
    ProgramResult RunWithChosenFault(const std::string& command, const std::vector<std::string>& arguments,
                                     const std::string& logBefore, const ChosenCall& chosen) const {
        RunWithPlan(command, arguments, logBefore, "count");
        const size_t call = NumberOf(chosen, CallOrder(ReadFileBytes(ReportPath())));
        EXPECT_NE(call, 0u) << "the run without faults makes no call " << chosen.occurrence << " of "
                            << chosen.function;
        const ProgramResult result = RunWithPlan(command, arguments, logBefore, "fail:" + std::to_string(call));
        EXPECT_NE(ReadFileBytes(ReportPath()).find(std::string("injected ") + chosen.function), std::string::npos)
            << "the fault never came";
        return result;
    }

private:
    // The number of the chosen call among all hooked calls of `order` (1 for
    // the first), or 0 when there are fewer such calls.
    static size_t NumberOf(const ChosenCall& chosen, const std::vector<std::string>& order) {
        size_t seen = 0;
        for (size_t call = 0; call < order.size(); ++call) {
            if (order[call] == chosen.function && ++seen == chosen.occurrence) return call + 1;
        }
        return 0;
    }
};

// A call whose failure the command must report: it says so on standard
// error, ends with 1, and no part of the text it could not write arrives.
// Under plain Wine a buffered stream is written out at each line feed, so a
// full disk or a pipe without a reader meets the line feed and never the
// flush after it; the fault variants keep the line until the flush, as
// Windows does, and fail that flush alone.
struct ReportedFault {
    const char* name;
    const char* command;
    std::vector<std::string> arguments;
    ChosenCall call;
    std::string err;      // standard error as captured
    std::string message;  // the record before the end record
};

void PrintTo(const ReportedFault& row, std::ostream* out) { *out << row.name; }

std::string Captured(const char* message) { return AsCaptured(std::string(message) + "\n"); }

class ReportedFaultTest : public ChosenFaultRun, public ::testing::WithParamInterface<ReportedFault> {};

TEST_P(ReportedFaultTest, EndsWith1AndLeavesNoPartOfAText) {
    const ReportedFault& row = GetParam();

    const ProgramResult result = RunWithChosenFault(row.command, row.arguments, "", row.call);

    EXPECT_EQ(result.exitCode, 1u);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, row.err);
    const std::vector<LogRecord> records = ReadLogRecords();
    ASSERT_GE(records.size(), 3u);
    EXPECT_EQ(records[records.size() - 2].message, row.message);
    EXPECT_EQ(records.back().message, EndRecordText(1));
    for (const LogRecord& record : records) {
        EXPECT_EQ(record.message.find("Return code=259"), std::string::npos) << "an end that did not happen";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Calls, ReportedFaultTest,
    ::testing::Values(
        // The value is qormodule's whole work: when its flush fails (a full
        // disk under a redirection), the caller must not take the empty
        // output for the value.
        ReportedFault{"QorModulePathNotFlushed", "qormodule", {"-path"}, {"fflush", 1}, Captured(kUnexpectedError),
                      kUnexpectedError},
        ReportedFault{"QorModuleVersionNotFlushed", "qormodule", {"-version"}, {"fflush", 1},
                      Captured(kUnexpectedError), kUnexpectedError},
        // The usage text, longer than 512 bytes, goes to standard error in
        // one write, at its flush: when that write fails, none of it arrives.
        // A buffer smaller than the text would have written its first part
        // already, a line cut in the middle.
        ReportedFault{"QorGroupsUsageNotFlushed", "qorgroups", {"add", "-cg"}, {"fflush", 1},
                      Captured(kArgumentsIncorrect), kArgumentsIncorrect},
        // A failed wait is no end of the class: its exit code would read as
        // still running, and the log would tell of an end with 259.
        ReportedFault{"QorGroupsWaitForTheClassFails", "qorgroups", {"query"}, {"WaitForSingleObject", 1},
                      Captured(kUnexpectedError), kUnexpectedError}),
    [](const ::testing::TestParamInfo<ReportedFault>& info) { return std::string(info.param.name); });

// The rotation's copy failing at its start or in its middle: the copy is not
// the log, so it must not replace the backup, and the log is kept. The start
// record then goes to the old log, and the end record rotates it: the backup
// holds the old log and the start record, the log the end record.
struct FailedCopy {
    const char* name;
    ChosenCall call;
};

void PrintTo(const FailedCopy& row, std::ostream* out) { *out << row.name; }

class FailedCopyTest : public ChosenFaultRun, public ::testing::WithParamInterface<FailedCopy> {};

TEST_P(FailedCopyTest, KeepsTheLogAndTheNextRecordRotatesIt) {
    const std::string old = StartingLogBytes(StartingLog::OverLimit);

    const ProgramResult result = RunWithChosenFault("qormodule", {"-version"}, old, GetParam().call);

    EXPECT_EQ(result.exitCode, 0u) << result.err;
    EXPECT_EQ(result.out, AsCaptured(std::string(kSampleVersion) + "\n"));
    const std::string backup = ReadFileBytes(BackupPath());
    ASSERT_GE(backup.size(), old.size()) << "the old log is not in the backup";
    EXPECT_TRUE(backup.compare(0, old.size(), old) == 0) << "the backup does not begin with the old log";
    const std::vector<LogRecord> started = ParseLogRecords(backup.substr(old.size()));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].message.compare(0, std::strlen(kStarted), kStarted), 0) << started[0].message;
    const std::vector<LogRecord> ended = ReadLogRecords();
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].message, EndRecordText(0));
}

INSTANTIATE_TEST_SUITE_P(
    Calls, FailedCopyTest,
    ::testing::Values(
        // The start record's first seek looks at the log's last bytes; its
        // second takes the copy to the log's start. Failed, the copy would
        // start at the end and copy nothing.
        FailedCopy{"SeekToTheLogsStart", {"SetFilePointer", 2}},
        // Its first read is of the log's last bytes; then the copy's.
        FailedCopy{"FirstRead", {"ReadFile", 2}},
        FailedCopy{"MiddleRead", {"ReadFile", 258}}),
    [](const ::testing::TestParamInfo<FailedCopy>& info) { return std::string(info.param.name); });

}  // namespace

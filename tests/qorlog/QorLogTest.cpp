// qorlog end to end: the built program run with real command lines on logs
// written by the real commands, and on logs as a power cut, a killed command,
// a rotation or another program leave them, in the sample installation.
#include "ExpectedOutput.h"
#include "Files.h"
#include "LogLockHolder.h"
#include "LogText.h"
#include "RegistryEditor.h"
#include "SampleInstallation.h"
#include "Win32Owners.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The usage text, the empty line and the error, in text-mode bytes.
const std::string kUsageError = std::string(
                                    "Usage : qorlog [option]\r\n"
                                    "  (none)   List every run of the commands, oldest first\r\n"
                                    "  option : -failed   List only the runs that ended with a code other than 0 or never ended\r\n"
                                    "           -pid <id> Show every record of that process as written\r\n"
                                    "\r\n") +
                                kArgumentsIncorrect + "\r\n";

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            lines.push_back(text.substr(at) + " <no line end>");
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// A listed line without its duration, which the clock decides.
std::string WithoutDuration(const std::string& line) {
    size_t afterStamp = line.find(' ', line.find(' ') + 1);
    size_t pid = line.find(" pid=");
    if (afterStamp == std::string::npos || pid == std::string::npos) return line;
    return line.substr(0, afterStamp) + line.substr(pid);
}

class QorLogTest : public SampleInstallation {
protected:
    ProgramResult Qorlog(const std::vector<std::string>& arguments = {}) const {
        return RunCommand("qorlog", arguments);
    }
    void WriteLog(const std::string& bytes) const { WriteFileBytes(LogPath(), bytes); }
    void WriteBackup(const std::string& bytes) const { WriteFileBytes(BackupPath(), bytes); }

    // The listing of the current log, each line without its duration.
    std::vector<std::string> Listed(const std::vector<std::string>& arguments = {}) const {
        ProgramResult result = Qorlog(arguments);
        EXPECT_EQ(result.exitCode, 0u) << result.err;
        std::vector<std::string> lines;
        for (const std::string& line : SplitLines(result.out)) lines.push_back(WithoutDuration(line));
        return lines;
    }
};

TEST_F(QorLogTest, ListsTheRunsOfTheRealCommands) {
    CompleteInstallation();
    ASSERT_EQ(RunCommand("qormodule", {"-path"}).exitCode, 0u);
    ASSERT_EQ(RunCommand("qormodule", {}).exitCode, 1u);
    ASSERT_EQ(RunCommand("qorgroups", {"query"}, CommandEnvironment(2)).exitCode, 1u);
    // An argument with control characters stands in caret notation in the log and the list.
    ASSERT_EQ(RunCommand("qormodule", {"\x1b[2J\r\n"}).exitCode, 1u);
    const std::string log = ReadLog();
    std::vector<LogRecord> records = ReadLogRecords();
    ASSERT_FALSE(records.empty());
    std::vector<unsigned long> pids;
    std::vector<std::string> stamps;
    for (const LogRecord& record : records) {
        if (pids.empty() || pids.back() != record.processId) {
            pids.push_back(record.processId);
            stamps.push_back(record.stamp);
        }
    }
    ASSERT_EQ(pids.size(), 4u) << log;
    auto line = [&](size_t run, const std::string& rest) {
        return stamps[run] + " pid=" + std::to_string(pids[run]) + " " + rest;
    };

    ProgramResult all = Qorlog();
    EXPECT_EQ(all.exitCode, 0u);
    EXPECT_EQ(all.err, "");
    std::vector<std::string> lines;
    for (const std::string& listed : SplitLines(all.out)) lines.push_back(WithoutDuration(listed));
    EXPECT_EQ(lines, (std::vector<std::string>{line(0, "exit=0 cmd=qormodule -path "),
                                               line(1, "exit=1 errors=qor0010 cmd=qormodule "),
                                               line(2, "exit=1 class=2 cmd=qorgroups query "),
                                               line(3, "exit=1 errors=qor0010 cmd=qormodule ^[[2J^M^J ")}));

    EXPECT_EQ(Listed({"-failed"}), (std::vector<std::string>{line(1, "exit=1 errors=qor0010 cmd=qormodule "),
                                                            line(2, "exit=1 class=2 cmd=qorgroups query "),
                                                            line(3, "exit=1 errors=qor0010 cmd=qormodule ^[[2J^M^J ")}));

    // Every record of one process, byte for byte as the log holds it.
    std::string expected;
    for (const std::string& logLine : SplitLines(log)) {
        if (logLine.find(" " + std::to_string(pids[2]) + " ") == 23) expected += logLine + "\r\n";
    }
    ProgramResult one = Qorlog({"-pid", std::to_string(pids[2])});
    EXPECT_EQ(one.exitCode, 0u);
    EXPECT_EQ(one.err, "");
    EXPECT_EQ(one.out, expected);
    EXPECT_EQ(SplitLines(one.out).size(), 4u);

    // qorlog only reads: the log is as the commands left it.
    EXPECT_EQ(ReadLog(), log);
    EXPECT_FALSE(FileExists(BackupPath()));
}

TEST_F(QorLogTest, WrongCommandLineGetsTheUsage) {
    WriteLog(Started(At(1, 0, 0), 10, "qormodule -path "));
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"-Failed"}, {"failed"}, {"/failed"}, {"-failed", "-failed"},
                                               {"-pid"}, {"-pid", "x"}, {"-pid", "-1"}, {"-pid", "4294967296"},
                                               {"-pid", "1", "2"}, {"-pid", ""}, {"-PID", "10"}, {""}}) {
        ProgramResult result = Qorlog(arguments);
        EXPECT_EQ(result.exitCode, 1u) << arguments[0];
        EXPECT_EQ(result.out, "") << arguments[0];
        EXPECT_EQ(result.err, kUsageError) << arguments[0];
    }
    EXPECT_EQ(ReadLog(), Started(At(1, 0, 0), 10, "qormodule -path "));
}

TEST_F(QorLogTest, NoRunsIsNoFailure) {
    WriteLog("");
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{}, {"-failed"}, {"-pid", "10"}}) {
        ProgramResult result = Qorlog(arguments);
        EXPECT_EQ(result.exitCode, 0u);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "");
    }
}

TEST_F(QorLogTest, LogThatCannotBeReadIsNamed) {
    ProgramResult missing = Qorlog();
    EXPECT_EQ(missing.exitCode, 1u);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err.rfind("qor0501 " + LogPath() + " cannot be read: ", 0), 0u) << missing.err;
    EXPECT_NE(missing.err.find("(error 2)\r\n"), std::string::npos) << missing.err;
    EXPECT_FALSE(FileExists(LogPath())) << "qorlog made the log";

    // A folder where the backup should be.
    WriteLog("");
    MakeDirectories(BackupPath());
    ProgramResult folder = Qorlog();
    EXPECT_EQ(folder.exitCode, 1u);
    EXPECT_EQ(folder.err.rfind("qor0501 " + BackupPath() + " cannot be read: ", 0), 0u) << folder.err;
}

TEST_F(QorLogTest, NoInstallationIsAClearFailure) {
    DeleteInstallationKeys();
    ProgramResult result = Qorlog();
    EXPECT_EQ(result.exitCode, 1u);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "qor0500 The command log cannot be found: the recovery manager's InstallPath cannot be read.\r\n");
}

// A command holds the log's lock while it writes: qorlog does not wait for it.
TEST_F(QorLogTest, ReadsWhileAWriterHoldsTheLock) {
    WriteLog(Started(At(1, 0, 0), 10, "qormodule -path ") + Ended(At(1, 0, 1), 10, 0));
    LogLockHolder holder(LogPath(), Root());
    ASSERT_TRUE(holder.Holds());
    EXPECT_EQ(Listed(), std::vector<std::string>{"2026/12/13 01:00:00.000 pid=10 exit=0 cmd=qormodule -path "});
}

TEST_F(QorLogTest, RunStartingInTheBackupEndsInTheLog) {
    WriteBackup(Started(At(1, 0, 0), 10, "qorgroups query ") + Launched(At(1, 0, 1), 10) +
                Started(At(1, 0, 2), 20, "qormodule -path ") + Ended(At(1, 0, 3), 20, 0));
    WriteLog(Ended(At(1, 0, 9), 10, 4) + Ended(At(1, 0, 9, 1), 10, 1));
    EXPECT_EQ(Listed(), (std::vector<std::string>{"2026/12/13 01:00:00.000 pid=10 exit=1 class=4 cmd=qorgroups query ",
                                                  "2026/12/13 01:00:02.000 pid=20 exit=0 cmd=qormodule -path "}));
    EXPECT_EQ(Qorlog({"-pid", "10"}).out, Started(At(1, 0, 0), 10, "qorgroups query ") + Launched(At(1, 0, 1), 10) +
                                              Ended(At(1, 0, 9), 10, 4) + Ended(At(1, 0, 9, 1), 10, 1));
}

TEST_F(QorLogTest, MissingOrEmptyBackupLeavesRunsWithoutStart) {
    const std::string log = Ended(At(1, 0, 9), 10, 0) + Started(At(1, 1, 0), 30, "qormodule -path ") +
                            Ended(At(1, 1, 0, 5), 30, 0);
    const std::vector<std::string> expected{"2026/12/13 01:00:09.000 pid=10 no-start exit=0 cmd=",
                                            "2026/12/13 01:01:00.000 pid=30 exit=0 cmd=qormodule -path "};
    WriteLog(log);
    EXPECT_EQ(Listed(), expected);
    WriteBackup("");
    EXPECT_EQ(Listed(), expected);
}

TEST_F(QorLogTest, ProcessIdUsedAgainAfterAKilledRun) {
    WriteLog(Started(At(1, 0, 0), 10, "qorgroups query ") + Launched(At(1, 0, 1), 10) +
             Started(At(4, 0, 0), 10, "qormodule -path ") + Ended(At(4, 0, 0, 2), 10, 0));
    EXPECT_EQ(Listed(), (std::vector<std::string>{
                            "2026/12/13 01:00:00.000 pid=10 no-end not-running class=none cmd=qorgroups query ",
                            "2026/12/13 04:00:00.000 pid=10 exit=0 cmd=qormodule -path "}));
    EXPECT_EQ(Listed({"-failed"}), std::vector<std::string>{
                                       "2026/12/13 01:00:00.000 pid=10 no-end not-running class=none cmd=qorgroups query "});
}

// A run without an end is still at work only when a process with its id was
// created no later than its start: here the test program itself.
TEST_F(QorLogTest, RunWithoutEndOfARunningProcess) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    SYSTEMTIME longAgo = At(1, 0, 0);
    longAgo.wYear = 2001;
    const DWORD self = GetCurrentProcessId();
    const DWORD none = 4294967292u;
    WriteLog(Started(longAgo, self, "qorgroups query ") + Ended(longAgo, self, 0) + Started(longAgo, self, "qorprobe x ") +
             Started(longAgo, none, "qormodule -path ") + Started(now, self, "qorgroups query "));
    std::vector<std::string> lines = Listed();
    ASSERT_EQ(lines.size(), 4u);
    const std::string pid = " pid=" + std::to_string(self) + " ";
    EXPECT_EQ(lines[0], "2001/12/13 01:00:00.000" + pid + "exit=0 cmd=qorgroups query ");
    EXPECT_EQ(lines[1], "2001/12/13 01:00:00.000" + pid + "no-end not-running cmd=qorprobe x ");
    EXPECT_EQ(lines[2], "2001/12/13 01:00:00.000 pid=4294967292 no-end not-running cmd=qormodule -path ");
    EXPECT_NE(lines[3].find(pid + "no-end still-running cmd=qorgroups query "), std::string::npos) << lines[3];

    // The same id, but the process came after the run's start: it took the id over.
    WriteLog(Started(longAgo, self, "qorprobe x "));
    EXPECT_EQ(Listed(), std::vector<std::string>{"2001/12/13 01:00:00.000" + pid + "no-end not-running cmd=qorprobe x "});
}

// The sequence numbers of log_writer's records in qorlog's output, in order.
std::vector<long> SequenceNumbers(const std::string& output) {
    std::vector<long> numbers;
    for (size_t at = output.find(" seq="); at != std::string::npos; at = output.find(" seq=", at + 1)) {
        numbers.push_back(std::strtol(output.c_str() + at + 5, nullptr, 10));
    }
    return numbers;
}

// Whether a reading's numbers run unbroken: none twice and none missing.
void ExpectUnbroken(const std::vector<long>& numbers, const std::string& reading) {
    for (size_t index = 1; index < numbers.size(); ++index) {
        ASSERT_EQ(numbers[index], numbers[index - 1] + 1) << reading << ", record " << index;
    }
}

// Two writers, released together, fill the log past its limit again and again
// while qorlog reads one writer's records, then the other's: whatever moment a
// rotation falls on, each reading shows that writer's records in an unbroken
// run of numbers, none twice and none missing, or says that the log rotated
// under every attempt. Afterwards each writer's records end with its last one,
// unless the other, let run on its own by the scheduler, wrote more after them
// than backup and log hold together (a writer writes more than that alone).
TEST_F(QorLogTest, RotationWhileReadingNeitherLosesNorDoubles) {
    const int kRecordsPerWriter = 6000;
    WriteLog("");
    const std::string startName = "qortest-qorlog-writers-" + std::to_string(GetCurrentProcessId());
    UniqueHandle start(CreateEventA(nullptr, TRUE, FALSE, startName.c_str()));
    ASSERT_TRUE(start.valid());
    std::vector<RunningProgram> writers;
    std::vector<std::string> pids;
    for (const char* tag : {"a", "b"}) {
        writers.emplace_back(ProgramPath("log_writer"),
                             JoinCommandLine({"log_writer", tag, std::to_string(kRecordsPerWriter), "300", startName}),
                             CommandEnvironment(), Root());
        pids.push_back(std::to_string(GetProcessId(writers.back().Process())));
    }
    SetEvent(start.get());
    auto anyWriterRunning = [&writers]() {
        for (const RunningProgram& writer : writers) {
            if (WaitForSingleObject(writer.Process(), 0) == WAIT_TIMEOUT) return true;
        }
        return false;
    };
    int readings = 0;
    int rotatedReadings = 0;
    bool rotationSeen = false;
    while (anyWriterRunning() || readings == 0) {
        ProgramResult result = Qorlog({"-pid", pids[readings % pids.size()]});
        ASSERT_EQ(result.exitCode, 0u) << result.err;
        ++readings;
        if (result.err.find("qor0504 ") != std::string::npos) {
            ++rotatedReadings;
            continue;
        }
        std::vector<long> numbers = SequenceNumbers(result.out);
        ExpectUnbroken(numbers, "reading " + std::to_string(readings));
        if (!numbers.empty() && numbers[0] > 1) rotationSeen = true;
    }
    for (RunningProgram& writer : writers) EXPECT_EQ(writer.Wait().exitCode, 0u);
    EXPECT_LT(rotatedReadings, readings);

    size_t kept = 0;
    for (const std::string& pid : pids) {
        ProgramResult result = Qorlog({"-pid", pid});
        ASSERT_EQ(result.exitCode, 0u) << result.err;
        std::vector<long> numbers = SequenceNumbers(result.out);
        ExpectUnbroken(numbers, "after the writers, pid " + pid);
        if (!numbers.empty()) EXPECT_EQ(numbers.back(), kRecordsPerWriter) << "pid " << pid;
        kept += numbers.size();
    }
    EXPECT_GT(kept, 0u) << "the writer that wrote last has its records in the log";
    EXPECT_LT(kept, 2u * kRecordsPerWriter) << "the writers never rotated the log: the test shows nothing";
    RecordProperty("readings", readings);
    RecordProperty("rotationSeen", rotationSeen);
}

// Standard output that takes nothing (a handle open for reading only, as a
// full disk or a reader gone would refuse the list): a failure, said on
// standard error.
TEST_F(QorLogTest, ListThatCannotBeWrittenIsAFailure) {
    WriteLog(Started(At(1, 0, 0), 10, "qormodule -path ") + Ended(At(1, 0, 1), 10, 0));
    const std::string outPath = JoinPath(Root(), "out.txt");
    const std::string errPath = JoinPath(Root(), "err.txt");
    WriteFileBytes(outPath, "");
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    UniqueFile readOnly(CreateFileA(outPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    UniqueFile errors(CreateFileA(errPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(readOnly.valid() && errors.valid());
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = readOnly.get();
    startup.hStdOutput = readOnly.get();
    startup.hStdError = errors.get();
    PROCESS_INFORMATION process = {};
    std::string commandLine = "qorlog";
    ASSERT_TRUE(CreateProcessA(ProgramPath("qorlog").c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                               Root().c_str(), &startup, &process));
    UniqueHandle processHandle(process.hProcess);
    UniqueHandle threadHandle(process.hThread);
    ASSERT_EQ(WaitForSingleObject(processHandle.get(), kProgramTimeLimitMs), WAIT_OBJECT_0);
    DWORD exitCode = 0;
    ASSERT_TRUE(GetExitCodeProcess(processHandle.get(), &exitCode));
    errors.reset();
    EXPECT_EQ(exitCode, 1u);
    EXPECT_EQ(ReadFileBytes(errPath), "qor0505 The list could not be written to standard output.\r\n");
    EXPECT_EQ(ReadFileBytes(outPath), "");
}

struct DamageCase {
    const char* name;
    std::string tail;    // after two whole runs
    std::string errors;  // standard error, with "<log>" for the log's path
};

class QorLogDamageTest : public QorLogTest, public ::testing::WithParamInterface<DamageCase> {};

std::string Replaced(std::string text, const std::string& mark, const std::string& value) {
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size())) {
        text.replace(at, mark.size(), value);
    }
    return text;
}

const std::string kTwoRuns = Started(At(1, 0, 0), 10, "qormodule -path ") + Ended(At(1, 0, 1), 10, 0) +
                             Started(At(1, 0, 2), 20, "qormodule -version ") + Ended(At(1, 0, 3), 20, 0);

TEST_P(QorLogDamageTest, ListsEveryWholeRunAndSaysWhatWasLeftOut) {
    WriteLog(kTwoRuns + GetParam().tail);
    ProgramResult result = Qorlog();
    EXPECT_EQ(result.exitCode, 0u);
    std::vector<std::string> lines;
    for (const std::string& line : SplitLines(result.out)) lines.push_back(WithoutDuration(line));
    EXPECT_EQ(lines, (std::vector<std::string>{"2026/12/13 01:00:00.000 pid=10 exit=0 cmd=qormodule -path ",
                                               "2026/12/13 01:00:02.000 pid=20 exit=0 cmd=qormodule -version "}));
    EXPECT_EQ(result.err, Replaced(GetParam().errors, "<log>", LogPath()));
}

const std::string kTornRecord = Started(At(1, 0, 4), 30, "qorgroups query ").substr(0, 50);

INSTANTIATE_TEST_SUITE_P(
    Tails, QorLogDamageTest,
    ::testing::Values(
        DamageCase{"tornTail", kTornRecord,
                   "qor0503 The last line of <log> is not a whole record (one being written, or one cut short); it "
                   "was left out.\r\n"},
        DamageCase{"zeroFilledTail", kTornRecord + std::string(4000, '\0'),
                   "qor0503 The last line of <log> is not a whole record (one being written, or one cut short); it "
                   "was left out.\r\n"},
        DamageCase{"zerosOnly", std::string(4096, '\0'),
                   "qor0502 Lines of <log> that are no records of the commands were left out: 1, the first on line 5.\r\n"},
        DamageCase{"notOurs",
                   "checked by the night shift\r\n\x1b[2J\r\n" + Started(At(1, 0, 4), 30, "x").substr(0, 40) + "\r\n",
                   "qor0502 Lines of <log> that are no records of the commands were left out: 3, the first on line 5.\r\n"}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

// Code page 932: second bytes such as 0x5C and 0x7C pass through as written,
// in the list and in the records of one process.
TEST_F(QorLogTest, LogWrittenUnderCodePage932) {
    const std::string group = "\x95\x5C\x83\x7C\x8E\x9A";
    const std::string log = Started(At(1, 0, 0), 10, "qorgroups add -g " + group + " ") + Ended(At(1, 0, 1), 10, 1);
    WriteLog(log);
    EXPECT_EQ(Listed(), std::vector<std::string>{"2026/12/13 01:00:00.000 pid=10 exit=1 cmd=qorgroups add -g " + group + " "});
    ProgramResult one = Qorlog({"-pid", "10"});
    EXPECT_EQ(one.out, log);
}

}  // namespace

// Records put back together as runs, and each run's line: a table of logs,
// each written with the writers' own record format, and the lines expected.
#include "LogText.h"
#include "RecordParser.h"
#include "RunAssembly.h"
#include "RunListing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every run of `log`; a run without an end whose id no later run took is `state`.
std::vector<std::string> Lines(const std::string& log, ProcessState state = ProcessState::Gone) {
    RunAssembler assembler;
    ForEachLogLine(log, [&](const LogLine& line) {
        // Foreign lines and a torn tail are dropped here, so runs are built from whole records
        // alone.
        if (line.kind == LogLineKind::Record) assembler.Add(line.record);
    });
    std::vector<std::string> lines;
    for (const Run& run : assembler.Finish()) {
        // The caller's state only reaches a run that may still be alive. A run with an end is
        // over, and an id that a later run took shows that the earlier process is gone, whatever
        // was passed.
        lines.push_back(RunLine(run, run.hasEnd || run.idUsedAgain ? ProcessState::Gone : state));
    }
    return lines;
}

struct RunCase {
    const char* name;
    std::string log;
    std::vector<std::string> lines;
};

class RunAssemblyTest : public ::testing::TestWithParam<RunCase> {};

// Whole vectors are compared, so the number of runs and their order count too. Lines uses its
// default state, Gone, which is why runs without an end read not-running.
TEST_P(RunAssemblyTest, ListsEachRunOnce) { EXPECT_EQ(Lines(GetParam().log), GetParam().lines); }

const std::string kError10 = "qor0010 The command line arguments are incorrect.";
const std::string kError11 = "qor0011 An unexpected error occurred.";
const std::string kError407 = "qor0407 VMware Site Recovery Manager is not installed.";

// A run whose class ran has two end records: the first holds the class's code, the second the
// command's. In classFailed 2 then 1 gives class=2 exit=1; a single end after the launch, as in
// launchFailed, gives class=none. Time runs from the first record to the last: 00.100 to 02.400 is
// 2.300s. Without an end it is a lower bound, marked >=. Records join a run by process id,
// whatever their source, and runs are listed by their start: pid 10 comes before pid 20 though it
// ends later.
INSTANTIATE_TEST_SUITE_P(
    Logs, RunAssemblyTest,
    ::testing::Values(
        RunCase{"success",
                Started(At(1, 0, 0, 100), 10, "qorgroups query ") + Launched(At(1, 0, 0, 200), 10) +
                    Ended(At(1, 0, 2, 300), 10, 0) + Ended(At(1, 0, 2, 400), 10, 0),
                {"2026/12/13 01:00:00.100 2.300s pid=10 exit=0 class=0 cmd=qorgroups query "}},
        RunCase{"wrongCommandLine",
                Started(At(1, 0, 0), 10, "qorgroups ") + Record(At(1, 0, 0, 5), 10, kGroupsSource, kError10) +
                    Ended(At(1, 0, 0, 6), 10, 1),
                {"2026/12/13 01:00:00.000 0.006s pid=10 exit=1 errors=qor0010 cmd=qorgroups "}},
        RunCase{"classFailed",
                Started(At(1, 0, 0), 10, "qorgroups query ") + Launched(At(1, 0, 1), 10) +
                    Ended(At(1, 0, 9), 10, 2) + Ended(At(1, 0, 9, 1), 10, 1),
                {"2026/12/13 01:00:00.000 9.001s pid=10 exit=1 class=2 cmd=qorgroups query "}},
        // No interpreter could be started: no class code, the error, the end.
        RunCase{"launchFailed",
                Started(At(1, 0, 0), 10, "qorgroups query ") + Launched(At(1, 0, 1), 10) +
                    Record(At(1, 0, 1, 1), 10, kGroupsSource, kError11) + Ended(At(1, 0, 1, 2), 10, 1),
                {"2026/12/13 01:00:00.000 1.002s pid=10 exit=1 class=none errors=qor0011 cmd=qorgroups query "}},
        RunCase{"errorsOnceEach",
                Started(At(1, 0, 0), 10, "qorprobe 192.0.2.1 ", kProbeSource) +
                    Record(At(1, 0, 0, 1), 10, kLookupSourceName, kError407) +
                    Record(At(1, 0, 0, 2), 10, kLookupSourceName, kError407) +
                    Record(At(1, 0, 0, 3), 10, kProbeSource, kError11) + Ended(At(1, 0, 0, 4), 10, 1, kProbeSource),
                {"2026/12/13 01:00:00.000 0.004s pid=10 exit=1 errors=qor0407,qor0011 cmd=qorprobe 192.0.2.1 "}},
        RunCase{"interleaved",
                Started(At(1, 0, 0), 10, "qorgroups query ") + Started(At(1, 0, 0, 1), 20, "qormodule -path ") +
                    Launched(At(1, 0, 0, 2), 10) + Ended(At(1, 0, 0, 3), 20, 0) + Ended(At(1, 0, 5), 10, 0) +
                    Ended(At(1, 0, 5, 1), 10, 0),
                {"2026/12/13 01:00:00.000 5.001s pid=10 exit=0 class=0 cmd=qorgroups query ",
                 "2026/12/13 01:00:00.001 0.002s pid=20 exit=0 cmd=qormodule -path "}},
        // A run ended from outside before its launch; its id comes back for
        // another command. The first run never ended and its process is gone.
        RunCase{"idUsedAgainBeforeLaunch",
                Started(At(1, 0, 0), 10, "qorgroups query ") + Started(At(2, 0, 0), 10, "qormodule -path ") +
                    Ended(At(2, 0, 1), 10, 0),
                {"2026/12/13 01:00:00.000 >=0.000s pid=10 no-end not-running cmd=qorgroups query ",
                 "2026/12/13 02:00:00.000 1.000s pid=10 exit=0 cmd=qormodule -path "}},
        // Ended during the class: the next start of that id is a new run, not
        // the class's code.
        RunCase{"idUsedAgainDuringClass",
                Started(At(1, 0, 0), 10, "qorgroups query ") + Launched(At(1, 0, 1), 10) +
                    Started(At(3, 0, 0), 10, "qorgroups query ") + Launched(At(3, 0, 1), 10) +
                    Ended(At(3, 0, 2), 10, 0) + Ended(At(3, 0, 3), 10, 0),
                {"2026/12/13 01:00:00.000 >=1.000s pid=10 no-end not-running class=none cmd=qorgroups query ",
                 "2026/12/13 03:00:00.000 3.000s pid=10 exit=0 class=0 cmd=qorgroups query "}},
        // The same id, the same command: a start text that names no java.exe
        // is never a launch.
        RunCase{"sameCommandAgain",
                Started(At(1, 0, 0), 10, "qorgroups query ") + Started(At(1, 5, 0), 10, "qorgroups query ") +
                    Ended(At(1, 5, 1), 10, 1),
                {"2026/12/13 01:00:00.000 >=0.000s pid=10 no-end not-running cmd=qorgroups query ",
                 "2026/12/13 01:05:00.000 1.000s pid=10 exit=1 cmd=qorgroups query "}},
        // The start lay in a backup that is gone.
        RunCase{"noStartEndOnly", Ended(At(1, 0, 0), 10, 0),
                {"2026/12/13 01:00:00.000 0.000s pid=10 no-start exit=0 cmd="}},
        RunCase{"noStartClassAndEnd",
                Ended(At(1, 0, 0), 10, 3) + Ended(At(1, 0, 0, 5), 10, 1) + Started(At(1, 1, 0), 10, "qorgroups query ") +
                    Ended(At(1, 1, 1), 10, 0),
                {"2026/12/13 01:00:00.000 0.005s pid=10 no-start exit=1 class=3 cmd=",
                 "2026/12/13 01:01:00.000 1.000s pid=10 exit=0 cmd=qorgroups query "}},
        RunCase{"noStartError",
                Record(At(1, 0, 0), 10, kLookupSourceName, kError407) + Ended(At(1, 0, 0, 1), 10, 1, kProbeSource),
                {"2026/12/13 01:00:00.000 0.001s pid=10 no-start exit=1 errors=qor0407 cmd="}},
        // Records from an earlier version carry other line numbers: only the
        // texts and sources count.
        RunCase{"otherLineNumbers",
                Record(At(1, 0, 0), 10, kGroupsSource, Messages::CommandStartedText("qorgroups query "), 48) +
                    Record(At(1, 0, 0, 1), 10, kGroupsSource, Messages::CommandEndedText(0), 1207),
                {"2026/12/13 01:00:00.000 0.001s pid=10 exit=0 cmd=qorgroups query "}},
        RunCase{"negativeCode", Started(At(1, 0, 0), 10, "qorprobe x ") + Ended(At(1, 0, 0), 10, -1),
                {"2026/12/13 01:00:00.000 0.000s pid=10 exit=-1 cmd=qorprobe x "}},
        RunCase{"acrossMidnight",
                Started(At(23, 59, 59, 500), 10, "qormodule -version ") +
                    Record([] {
                        // At gives the 13th, so the next day is set by hand. From 23:59:59.500 to
                        // 00:00:00.250 is 0.750s only if the date counts; the clock times alone
                        // would give a negative span.
                        SYSTEMTIME next = At(0, 0, 0, 250);
                        next.wDay = 14;
                        return next;
                    }(), 10, kGroupsSource, Messages::CommandEndedText(0)),
                {"2026/12/13 23:59:59.500 0.750s pid=10 exit=0 cmd=qormodule -version "}}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

// The table covers Gone; here the two other states go through. The log has no end and process id
// 10 is not taken again, so Lines passes the state on.
TEST(RunListingTest, RunWithoutEndSaysWhetherItsProcessRuns) {
    // The last record, the launch, lies two seconds after the start, hence >=2.000s.
    std::string log = Started(At(1, 0, 0), 10, "qorgroups query ") + Launched(At(1, 0, 2), 10);
    EXPECT_EQ(Lines(log, ProcessState::Running),
              std::vector<std::string>{"2026/12/13 01:00:00.000 >=2.000s pid=10 no-end still-running class=none cmd=qorgroups query "});
    EXPECT_EQ(Lines(log, ProcessState::Unknown),
              std::vector<std::string>{"2026/12/13 01:00:00.000 >=2.000s pid=10 no-end state-unknown class=none cmd=qorgroups query "});
}

// An exit code counts only together with hasEnd: 0 is a success in a run that ended and a failure
// in one that did not. The type is written ::Run because inside a test the plain name finds the
// member function of testing::Test first.
TEST(RunListingTest, FailedRunsAreThoseNotEndingWithZero) {
    ::Run run;
    // Only hasEnd is set, so the first check also relies on exitCode starting at 0.
    run.hasEnd = true;
    EXPECT_FALSE(RunFailed(run));
    run.exitCode = 1;
    EXPECT_TRUE(RunFailed(run));
    run.hasEnd = false;
    run.exitCode = 0;
    EXPECT_TRUE(RunFailed(run));
}

TEST(RunListingTest, DurationOfNoRealDateIsUnknown) {
    // 31 February fits the members of a SYSTEMTIME but names no day, so Duration answers ?s
    // instead of a number.
    SYSTEMTIME bad = At(1, 0, 0);
    bad.wMonth = 2;
    bad.wDay = 31;
    EXPECT_EQ(Duration(bad, At(1, 0, 0)), "?s");
    // A clock set back between two records gives a span that keeps its sign: 01:00:01.000 to
    // 01:00:00.500 is -0.500s.
    EXPECT_EQ(Duration(At(1, 0, 1), At(1, 0, 0, 500)), "-0.500s");
}

// An empty id stands for a message that has none.
struct IdCase {
    std::string message;
    std::string id;
};

// An id is qor in lower case and exactly four digits, followed by a blank or the end of the text.
// So qor00100 is not read as qor0010 with a rest.
TEST(MessageIdTest, TakesOnlyAWholeId) {
    for (const IdCase& c : {IdCase{"qor0010 The command line arguments are incorrect.", "qor0010"},
                            IdCase{"qor9999", "qor9999"}, IdCase{"qor001 x", ""}, IdCase{"qor00100 x", ""},
                            IdCase{"QOR0010 x", ""}, IdCase{"free text", ""}}) {
        EXPECT_EQ(MessageId(c.message), c.id) << c.message;
    }
}

// ParseReturnCode gets the whole message, and what follows the prefix must be a complete int. Both
// ends of the range are written by CommandEndedText and read back.
TEST(ReturnCodeTest, ReadsOnlyAWholeNumber) {
    int code = 0;
    EXPECT_TRUE(ParseReturnCode(Messages::CommandEndedText(2147483647), &code));
    EXPECT_EQ(code, 2147483647);
    EXPECT_TRUE(ParseReturnCode(Messages::CommandEndedText(-2147483647 - 1), &code));
    EXPECT_EQ(code, -2147483647 - 1);
    // 2147483648 is one past the largest int and must fail, not wrap; "1 " and "1x" show that a
    // number with something after it is refused.
    for (const char* bad : {"", "x", "1 ", "2147483648", "-", "1x"}) {
        EXPECT_FALSE(ParseReturnCode(std::string(Messages::kCommandEndedPrefix) + bad, &code)) << bad;
    }
}

}  // namespace

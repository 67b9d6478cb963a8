/*
 * Starts frame_harness as a process of its own, with QORTEST_FRAME_CASE choosing what goes wrong
 * inside the frame. It then compares the exit code, both output streams and the log with what that
 * case must leave. One suite covers failures thrown within the frame, the other callers turned
 * away by the rights check. Both expect exactly three records, the start, the message and the end,
 * so a test needs a log without records of an earlier run.
 */
#include "FrameRecords.h"
#include "SampleInstallation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The harness case and its arguments, with what the user must see.
struct FailureCase {
    const char* name;
    // Must be a word that the harness's main compares against; with any other it ends with 99 and
    // the exit code check fails.
    const char* frameCase;
    const char* message;
    // Only a case whose frame names another source sets this, as the qorprobe one does.
    const char* sourceFile = kQorGroupsSource;
};

class FrameFailureTest : public SampleInstallation, public ::testing::WithParamInterface<FailureCase> {
protected:
    // Puts the program name first, because the joined line is the whole command line and the start
    // record shows that name too.
    ProgramResult Run(const std::vector<std::string>& arguments) {
        Environment environment = CommandEnvironment();
        environment["QORTEST_FRAME_CASE"] = GetParam().frameCase;
        std::vector<std::string> all{"frame_harness"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return RunProgram(ProgramPath("frame_harness"), JoinCommandLine(all), environment, Root());
    }
};

// "query" is never carried out: the harness's actions ignore their arguments, and the two real
// commands fail in their rights check. It only shows up in the start record, followed by a blank.
TEST_P(FrameFailureTest, PrintsItsMessageAndEndsTheRunWithOne) {
    ProgramResult result = Run({"query"});

    EXPECT_EQ(result.exitCode, 1u);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, AsCaptured(std::string(GetParam().message) + "\n"));
    ExpectRunRecords(ReadLogRecords(), {StartRecordText("frame_harness query "), GetParam().message, EndRecordText(1)},
                     GetParam().sourceFile);
}

// The first two cases throw from the same action and differ only in the flag given to the frame,
// hence qor0012 against qor0011. NoException throws the integer 42, which a handler for
// std::exception alone would let through.
INSTANTIATE_TEST_SUITE_P(
    Failures, FrameFailureTest,
    ::testing::Values(
        FailureCase{"OutOfMemory", "bad_alloc", "qor0012 A memory allocation failed."},
        // A frame without a memory handler reports it as any other failure.
        FailureCase{"OutOfMemoryUnreported", "bad_alloc_unreported", "qor0011 An unexpected error occurred."},
        FailureCase{"StandardException", "runtime_error", "qor0011 An unexpected error occurred."},
        FailureCase{"NoException", "int", "qor0011 An unexpected error occurred."},
        // The real commands pass their memory handler to the frame.
        FailureCase{"QorGroupsOutOfMemory", "qorgroups_bad_alloc", "qor0012 A memory allocation failed."},
        FailureCase{"QorProbeOutOfMemory", "qorprobe_bad_alloc", "qor0012 A memory allocation failed.",
                    kQorProbeSource}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// A caller that the rights check refuses learns only that, whatever the
// command line: qorgroups' own grammar never gets to see it.
struct RefusedLine {
    const char* name;
    // Without the program name, which the test puts in front.
    std::vector<std::string> arguments;
};

class RefusedCallerTest : public SampleInstallation, public ::testing::WithParamInterface<RefusedLine> {};

TEST_P(RefusedCallerTest, SeesOnlyTheInsufficientPermissionsMessage) {
    Environment environment = CommandEnvironment();
    environment["QORTEST_FRAME_CASE"] = "refuse";
    std::vector<std::string> all{"frame_harness"};
    all.insert(all.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    ProgramResult result = RunProgram(ProgramPath("frame_harness"), JoinCommandLine(all), environment, Root());

    const std::string refused = "qor0013 This command was unable to run due to insufficient permissions.";
    EXPECT_EQ(result.exitCode, 1u);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, refused + "\r\n");
    std::string parameterText;
    // Each argument brings its own blank, the last one too: {"query"} gives "frame_harness query "
    // and no arguments give "frame_harness ".
    for (const std::string& argument : all) parameterText += argument + " ";
    ExpectRunRecords(ReadLogRecords(), {StartRecordText(parameterText), refused, EndRecordText(1)});
    EXPECT_TRUE(JavaReceived().empty()) << "the adapter class ran for a refused caller";
}

// Accepted and malformed lines stand side by side with one expected result. A grammar that ran
// before the rights check would show on standard error, not in the exit code, as qorgroups without
// arguments also ends with 1.
INSTANTIATE_TEST_SUITE_P(
    Lines, RefusedCallerTest,
    ::testing::Values(RefusedLine{"NoArguments", {}}, RefusedLine{"Query", {"query"}},
                      RefusedLine{"AddGroup", {"add", "-cg", "GROUP", "-notest"}},
                      RefusedLine{"UnknownSubCommand", {"bogus"}},
                      RefusedLine{"TooManyArguments", {"query", "-detail", "a", "b", "c"}}),
    [](const ::testing::TestParamInfo<RefusedLine>& info) { return info.param.name; });

}  // namespace

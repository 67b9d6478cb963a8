/*
 * Checks that a program running past its time limit is ended, both when the test waits for it and
 * when its RunningProgram merely goes out of scope. StartHolder launches lock_holder, which sleeps
 * until killed, and waits for its signal that it holds the log's lock. Each test then opens its
 * own handle to that process, so its end is observed independently of the RunningProgram.
 */
#include "SampleInstallation.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

constexpr DWORD kShortLimitMs = 1000;

// A program that never ends by itself (lock_holder sleeps until it is
// killed), started and holding the log's lock before the test goes on.
class ProgramTimeLimitTest : public SampleInstallation {
protected:
    RunningProgram StartHolder(DWORD timeLimitMs) {
        const std::string lockedName = "qortest-time-limit-" + std::to_string(GetCurrentProcessId());
        // Must exist before the holder starts: lock_holder only opens the event and exits with
        // code 5 if it is not there.
        UniqueHandle locked(CreateEventA(nullptr, TRUE, FALSE, lockedName.c_str()));
        holderLine_ = JoinCommandLine({"lock_holder", LogPath(), lockedName});
        RunningProgram holder(ProgramPath("lock_holder"), holderLine_, CurrentEnvironment(), Root(), timeLimitMs);
        // With the process in the wait, a holder that exits early yields WAIT_OBJECT_0 + 1 and
        // fails the check at once instead of after 30 seconds.
        HANDLE waitFor[] = {locked.get(), holder.Process()};
        EXPECT_EQ(WaitForMultipleObjects(2, waitFor, FALSE, 30000), WAIT_OBJECT_0) << "the holder never took the lock";
        return holder;
    }

    std::string holderLine_;
};

// A process that has ended, found by its id alone.
bool HasEnded(const UniqueHandle& process) { return WaitForSingleObject(process.get(), 10000) == WAIT_OBJECT_0; }

TEST_F(ProgramTimeLimitTest, WaitEndsTheProgramAndNamesItsCommandLine) {
    // Another program, not over its time, waiting for an event: it must be
    // left running.
    const std::string startName = "qortest-bystander-" + std::to_string(GetCurrentProcessId());
    UniqueHandle start(CreateEventA(nullptr, TRUE, FALSE, startName.c_str()));
    RunningProgram bystander(ProgramPath("log_writer"), JoinCommandLine({"log_writer", "B", "1", "10", startName}),
                             CurrentEnvironment(), Root());
    RunningProgram holder = StartHolder(kShortLimitMs);
    UniqueHandle holderSeen(OpenProcess(SYNCHRONIZE, FALSE, GetProcessId(holder.Process())));
    ASSERT_TRUE(holderSeen.valid());

    try {
        holder.Wait();
        ADD_FAILURE() << "Wait returned for a program that never ends";
    } catch (const std::runtime_error& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(ProgramPath("lock_holder")), std::string::npos) << message;
        EXPECT_NE(message.find(holderLine_), std::string::npos) << message;
    }
    EXPECT_TRUE(HasEnded(holderSeen));
    EXPECT_EQ(WaitForSingleObject(bystander.Process(), 0), static_cast<DWORD>(WAIT_TIMEOUT))
        << "a program the runner did not time out was ended";
    SetEvent(start.get());
    EXPECT_EQ(bystander.Wait().exitCode, 0u);
}

TEST_F(ProgramTimeLimitTest, DestructorEndsAProgramOverItsTime) {
    UniqueHandle holderSeen;
    {
        RunningProgram holder = StartHolder(kShortLimitMs);
        // Opened while the holder is still in scope; the handle stays usable after the block and
        // keeps the process id from being reused.
        holderSeen.reset(OpenProcess(SYNCHRONIZE, FALSE, GetProcessId(holder.Process())));
        ASSERT_TRUE(holderSeen.valid());
    }
    EXPECT_TRUE(HasEnded(holderSeen));
}

}  // namespace

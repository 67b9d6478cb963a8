// qorlog on a Japanese host: ANSI code page 932, whose double-byte characters
// can end in 0x5C (the backslash) or 0x7C, and local time nine hours ahead of
// UTC. CTest runs this program with LC_ALL and TZ set, as for the commands'
// own Japanese host tests. The log is written by the real commands.
#include "Files.h"
#include "LogText.h"
#include "SampleInstallation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class JapaneseHostLogTest : public SampleInstallation {
protected:
    void SetUp() override {
        SampleInstallation::SetUp();
        if (IsSkipped()) return;
        if (GetACP() != 932) GTEST_SKIP() << "runs under code page 932 (LC_ALL=ja_JP.UTF-8)";
    }
};

// A wrong command line with a character ending in 0x5C: the start record
// holds its bytes, and qorlog hands them on unchanged.
TEST_F(JapaneseHostLogTest, CommandLineOfCodePage932AsRecorded) {
    const std::string name = "\x95\x5C\x83\x7C";
    ASSERT_EQ(RunCommand("qormodule", {name}).exitCode, 1u);
    const std::string log = ReadLog();
    ASSERT_NE(log.find("Parameter=qormodule " + name + " \r\n"), std::string::npos) << log;

    ProgramResult all = RunCommand("qorlog", {});
    EXPECT_EQ(all.exitCode, 0u);
    EXPECT_EQ(all.err, "");
    EXPECT_NE(all.out.find(" exit=1 errors=qor0010 cmd=qormodule " + name + " \r\n"), std::string::npos) << all.out;

    const std::string pid = std::to_string(ReadLogRecords().front().processId);
    ProgramResult one = RunCommand("qorlog", {"-pid", pid});
    EXPECT_EQ(one.out, log);
}

SYSTEMTIME HoursBefore(const SYSTEMTIME& time, int hours) {
    FILETIME fileTime;
    EXPECT_TRUE(SystemTimeToFileTime(&time, &fileTime));
    ULARGE_INTEGER ticks;
    ticks.LowPart = fileTime.dwLowDateTime;
    ticks.HighPart = fileTime.dwHighDateTime;
    ticks.QuadPart -= static_cast<ULONGLONG>(hours) * 36000000000ULL;
    fileTime.dwLowDateTime = ticks.LowPart;
    fileTime.dwHighDateTime = ticks.HighPart;
    SYSTEMTIME earlier;
    EXPECT_TRUE(FileTimeToSystemTime(&fileTime, &earlier));
    return earlier;
}

// Records carry local time, process creation times are kept in UTC: a run
// that started an hour before this process was created, local time, is not
// this process's, though UTC lies nine hours behind.
TEST_F(JapaneseHostLogTest, StillRunningComparesLocalTimes) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    const DWORD self = GetCurrentProcessId();
    const std::string pid = " pid=" + std::to_string(self) + " ";
    // One run each: a later run of the id would tell alone that the first is gone.
    WriteFileBytes(LogPath(), Started(HoursBefore(now, 1), self, "qorprobe x "));
    ProgramResult before = RunCommand("qorlog", {});
    EXPECT_EQ(before.exitCode, 0u);
    EXPECT_NE(before.out.find(pid + "no-end not-running cmd=qorprobe x \r\n"), std::string::npos) << before.out;

    WriteFileBytes(LogPath(), Started(now, self, "qorprobe y "));
    ProgramResult after = RunCommand("qorlog", {});
    EXPECT_EQ(after.exitCode, 0u);
    EXPECT_NE(after.out.find(pid + "no-end still-running cmd=qorprobe y \r\n"), std::string::npos) << after.out;
}

}  // namespace

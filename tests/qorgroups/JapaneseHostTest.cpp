// The commands on a Japanese host: ANSI code page 932, whose double-byte
// characters often have 0x5C (the backslash) as their second byte, and local
// time nine hours ahead of UTC. CTest runs this program with LC_ALL and TZ
// set, from which Wine takes both; LOCPATH points at a ja_JP.UTF-8 locale of
// the build's own, without which Wine could not name files outside ASCII.
#include "QorGroupsFixture.h"

#include "Files.h"
#include "InstallationKeys.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace {

// "YYYY/MM/DD HH:MM", as a record's stamp begins.
std::string MinuteOf(const SYSTEMTIME& time) {
    char text[32];
    std::snprintf(text, sizeof text, "%04u/%02u/%02u %02u:%02u", time.wYear, time.wMonth, time.wDay, time.wHour,
                  time.wMinute);
    return text;
}

class JapaneseHostTest : public QorGroupsTest {
protected:
    void SetUp() override {
        QorGroupsTest::SetUp();
        if (IsSkipped()) return;
        if (GetACP() != 932) GTEST_SKIP() << "runs under code page 932 (LC_ALL=ja_JP.UTF-8)";
    }
};

// 0x95 0x5C and 0x83 0x5C are single characters of 932 ending in 0x5C.
struct GroupNameCase {
    const char* name;
    std::string groupName;
};

void PrintTo(const GroupNameCase& nameCase, std::ostream* out) { *out << nameCase.name; }

class DoubleByteGroupNameTest : public JapaneseHostTest, public ::testing::WithParamInterface<GroupNameCase> {};

TEST_P(DoubleByteGroupNameTest, ReachesTheClassWithTheArgumentsAfterIt) {
    ProgramResult result = RunGroups({"add", "-cg", GetParam().groupName, "-notest"});

    EXPECT_EQ(result.exitCode, 0u);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(ClassArguments(), (std::vector<std::string>{AdapterDir(), ModuleDir() + "\\", "", "add", "-cg",
                                                          GetParam().groupName, "-notest"}));
}

INSTANTIATE_TEST_SUITE_P(
    Names, DoubleByteGroupNameTest,
    ::testing::Values(GroupNameCase{"TrailByteAtTheEnd", "\x95\x5c"}, GroupNameCase{"KatakanaSo", "\x83\x5c"},
                      GroupNameCase{"TwoCharacters", "\x95\x5c\x83\x5c"},
                      GroupNameCase{"RealBackslashAfterTrailByte", "GRP\x95\x5c\\"},
                      GroupNameCase{"BlankInside", "\x95\x5c \x83\x5c"}),
    [](const ::testing::TestParamInfo<GroupNameCase>& info) { return std::string(info.param.name); });

TEST_F(JapaneseHostTest, TheProbeAddressReachesTheClassWhole) {
    ProgramResult result = RunCommand("qorprobe", {"\x83\x5c"});

    EXPECT_EQ(result.exitCode, 0u);
    EXPECT_EQ(result.err, "");
    std::vector<std::string> received = JavaReceived();
    ASSERT_EQ(received.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(received.begin() + 5, received.end()),
              (std::vector<std::string>{AdapterDir(), "\x83\x5c", ModuleDir() + "\\"}));
}

TEST_F(JapaneseHostTest, AModuleFolderEndingInATrailByteGainsOneBackslash) {
    const std::string module = ModuleDir() + "\x83\x5c";
    SetRegistryString(RegistryView::Bits64, kModulePathKey, "PathName", module);
    ProgramResult result = RunGroups({"query"});

    EXPECT_EQ(result.exitCode, 0u);
    EXPECT_EQ(JavaArguments(),
              (std::vector<std::string>{"-cp", AdapterDir() + "SrmAdapter.jar",
                                        "-Dcom.velcora.aldren.qvx.vdl.sysprop=" + module + "\\sys\\sys.properties",
                                        kCopyGroupClass, AdapterDir(), module + "\\", "", "query", "", "", ""}));
}

TEST_F(JapaneseHostTest, AnAdapterFolderWithTrailBytesIsUsedAndLoggedIn) {
    const std::string installPath = Root() + "\\SRM\x95\x5c\x83\x5c\\";
    const std::string adapter = installPath + kAdapterSubdirectory;
    MakeDirectories(adapter + "log");
    SetRegistryString(RegistryView::Bits64, kRecoveryManagerKey, "InstallPath", installPath);
    ProgramResult result = RunCommand("qorprobe", {"192.0.2.1"});

    EXPECT_EQ(result.exitCode, 0u);
    std::vector<std::string> received = JavaReceived();
    ASSERT_EQ(received.size(), 8u);
    EXPECT_EQ(received[3], adapter + "SrmAdapter.jar");
    EXPECT_EQ(received[5], adapter);
    EXPECT_EQ(ParseLogRecords(ReadFileBytes(adapter + "log\\sracmd.log")).size(), 4u);

}

// The start record's parameter text stops after 1800 bytes; a character
// whose second byte would lie beyond them goes whole, so that the record does
// not end in a lead byte that takes its line end for a second byte.
TEST_F(JapaneseHostTest, TheStartRecordIsCutBetweenCharacters) {
    // "qorgroups add -g " is 17 bytes: the name's character 0x95 0x5C takes the
    // 1800th and the 1801st.
    const std::string name = std::string(1782, 'a') + "\x95\x5c" + std::string(10, 'b');
    ProgramResult result = RunGroups({"add", "-g", name});

    EXPECT_EQ(result.exitCode, 0u);
    EXPECT_EQ(ClassArguments().size(), 7u);
    std::vector<LogRecord> records = ReadLogRecords();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].message, StartRecordText("qorgroups add -g " + std::string(1782, 'a')));
}

// The log's own reading of InstallPath takes up to 1299 bytes. Double-byte
// characters make a path of more than 260 bytes that is still short enough
// (in characters) for the file system: the log is written there.
TEST_F(JapaneseHostTest, AnInstallPathOfMoreThan260BytesIsLoggedIn) {
    std::string folder;
    for (int count = 0; count < 30; ++count) folder += "\x95\x5c\x83\x5c";
    const std::string installPath = Root() + "\\" + folder + "\\" + folder + "\\";
    const std::string adapter = installPath + kAdapterSubdirectory;
    ASSERT_GT(installPath.size(), 260u);
    ASSERT_LT(MultiByteToWideChar(932, 0, (adapter + "log\\sracmd.log").c_str(), -1, nullptr, 0), MAX_PATH);
    MakeDirectories(adapter + "log");
    SetRegistryString(RegistryView::Bits64, kRecoveryManagerKey, "InstallPath", installPath);
    ProgramResult result = RunCommand("qormodule", {"-version"});

    EXPECT_EQ(result.exitCode, 0u);
    EXPECT_EQ(result.out, std::string(kSampleVersion) + "\r\n");
    std::vector<LogRecord> records = ParseLogRecords(ReadFileBytes(adapter + "log\\sracmd.log"));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].message, StartRecordText("qormodule -version "));
    EXPECT_EQ(records[1].message, EndRecordText(0));
}

// Records carry the host's local time, not UTC.
TEST_F(JapaneseHostTest, RecordsCarryLocalTime) {
    SYSTEMTIME local;
    SYSTEMTIME utc;
    GetLocalTime(&local);
    GetSystemTime(&utc);
    ASSERT_NE(local.wHour, utc.wHour) << "local time is UTC here: TZ did not reach Wine";
    RunCommand("qormodule", {"-version"});
    SYSTEMTIME after;
    GetLocalTime(&after);

    const std::string before = MinuteOf(local);
    const std::string later = MinuteOf(after);
    std::vector<LogRecord> records = ReadLogRecords();
    ASSERT_EQ(records.size(), 2u);
    for (const LogRecord& record : records) {
        std::string minute = record.stamp.substr(0, 16);
        EXPECT_TRUE(minute >= before && minute <= later) << record.stamp << " is not between " << before << " and "
                                                         << later;
    }
}

}  // namespace

#include "InProcessLogTest.h"

#include "ExactArguments.h"
#include "Files.h"
#include "InstallationKeys.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using LogLocationTest = InProcessLogTest;

TEST_F(LogLocationTest, FallsBackToThe32BitView) {
    DeleteRegistryKey(RegistryView::Bits64, kRecoveryManagerKey);
    SetRegistryString(RegistryView::Bits32, kRecoveryManagerKey, "InstallPath", InstallPath());

    WriteRecord("found in the 32-bit view");

    std::vector<LogRecord> records = ReadLogRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].message, "found in the 32-bit view");
}

TEST_F(LogLocationTest, PrefersThe64BitView) {
    RemoveTree(Root() + "\\other");
    MakeDirectories(Root() + "\\other\\" + kAdapterSubdirectory + "log");
    SetRegistryString(RegistryView::Bits32, kRecoveryManagerKey, "InstallPath", Root() + "\\other\\");

    WriteRecord("found in the 64-bit view");

    EXPECT_EQ(ReadLogRecords().size(), 1u);
    EXPECT_FALSE(FileExists(Root() + "\\other\\" + kAdapterSubdirectory + "log\\sracmd.log"));
}

TEST_F(LogLocationTest, ExpandableStringIsRefused) {
    std::string path = InstallPath();
    SetRegistryValue(RegistryView::Bits64, kRecoveryManagerKey, "InstallPath", REG_EXPAND_SZ,
                     std::string(path.c_str(), path.size() + 1));

    WriteRecord("dropped");

    EXPECT_FALSE(FileExists(LogPath()));
}

// The registry keeps InstallPath in UTF-16. One that the ANSI code page cannot
// hold would be read as a look-alike ("SRΩ" as "SRO"), a folder that anyone
// may make: the log is not located there, nor anywhere, as for a missing key.
// One that it holds is located as usual.
struct WideInstallPath {
    const char* name;
    RegistryView view;  // the only view that holds the key
    std::wstring folder;  // below the test's root
    bool located;
};

void PrintTo(const WideInstallPath& row, std::ostream* out) { *out << row.name; }

class WideInstallPathTest : public InProcessLogTest, public ::testing::WithParamInterface<WideInstallPath> {};

TEST_P(WideInstallPathTest, IsLocatedOnlyWhenTheCodePageHoldsIt) {
    const WideInstallPath& row = GetParam();
    const std::string root = Root();
    const std::wstring stored = std::wstring(root.begin(), root.end()) + L"\\" + row.folder + L"\\";
    ASSERT_EQ(ConvertsExactly(stored, GetACP()), row.located) << "code page " << GetACP();
    const std::string asRead = AsReadByAnsiCalls(stored);
    MakeDirectories(asRead + kAdapterSubdirectory + "log");
    if (row.view == RegistryView::Bits32) DeleteRegistryKey(RegistryView::Bits64, kRecoveryManagerKey);
    SetRegistryWideString(row.view, kRecoveryManagerKey, "InstallPath", stored);

    WriteRecord("only where InstallPath is exactly");

    const std::string log = ReadFileBytes(asRead + kAdapterSubdirectory + "log\\sracmd.log");
    EXPECT_FALSE(FileExists(LogPath()));
    if (!row.located) {
        EXPECT_EQ(log, "");
        return;
    }
    std::vector<LogRecord> records = ParseLogRecords(log);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].message, "only where InstallPath is exactly");
}

INSTANTIATE_TEST_SUITE_P(
    Values, WideInstallPathTest,
    ::testing::Values(WideInstallPath{"OutsideTheCodePage", RegistryView::Bits64, L"SR\u03a9", false},
                      WideInstallPath{"OutsideTheCodePageIn32BitView", RegistryView::Bits32, L"SR\u03a9", false},
                      WideInstallPath{"TheCodePageHoldsIt", RegistryView::Bits64, L"SR\u00e9", true},
                      WideInstallPath{"TheCodePageHoldsItIn32BitView", RegistryView::Bits32, L"SR\u00e9", true}),
    [](const ::testing::TestParamInfo<WideInstallPath>& info) { return std::string(info.param.name); });

// InstallPath values at the shortest boundary, on the root of drive C:, whose
// log folder this fixture makes and removes.
class ShortInstallPathTest : public InProcessLogTest {
protected:
    void SetUp() override {
        InProcessLogTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_FALSE(FileExists(kStorage)) << "C:\\storage exists already; not ours to remove";
        MakeDirectories(std::string("C:\\") + kAdapterSubdirectory + "log");
        madeStorage_ = true;
        // "C:storage\..." is taken relative to drive C's current folder; from
        // the root it is the folder above, so a wrongly accepted value would
        // write there.
        char previous[MAX_PATH];
        GetCurrentDirectoryA(sizeof previous, previous);
        previousDirectory_ = previous;
        SetCurrentDirectoryA("C:\\");
    }

    void TearDown() override {
        if (!previousDirectory_.empty()) SetCurrentDirectoryA(previousDirectory_.c_str());
        if (madeStorage_) RemoveTree(kStorage);
        InProcessLogTest::TearDown();
    }

    static std::string RootLogPath() { return std::string("C:\\") + kAdapterSubdirectory + "log\\sracmd.log"; }

    static constexpr char kStorage[] = "C:\\storage";

private:
    std::string previousDirectory_;
    bool madeStorage_ = false;
};

TEST_F(ShortInstallPathTest, DriveAndColonAloneIsRefused) {
    SetRegistryValue(RegistryView::Bits64, kRecoveryManagerKey, "InstallPath", REG_SZ, std::string("C:\0", 3));

    WriteRecord("dropped");

    EXPECT_FALSE(FileExists(RootLogPath()));
}

TEST_F(ShortInstallPathTest, DriveColonAndBackslashIsAccepted) {
    SetRegistryValue(RegistryView::Bits64, kRecoveryManagerKey, "InstallPath", REG_SZ, std::string("C:\\\0", 4));

    WriteRecord("at the root");

    std::vector<LogRecord> records = ParseLogRecords(ReadFileBytes(RootLogPath()));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].message, "at the root");
}

}  // namespace

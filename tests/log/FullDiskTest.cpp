// The log, and qormodule's answer, on a small file system filled to its last
// byte. Under Wine, Z:\ is the machine's root: full_disk.sh mounts a small
// file system there and names its Windows path in QORTEST_FULL_DISK; without
// it these tests skip.
#include "InProcessLogTest.h"

#include "ExpectedOutput.h"
#include "Files.h"
#include "LogSizeLimit.h"
#include "Win32Owners.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

constexpr char kSkipWithoutDisk[] =
    "no small file system: tests/log/full_disk.sh mounts one and runs these tests on it";

std::string FullDiskFolder() {
    const char* disk = std::getenv("QORTEST_FULL_DISK");
    return disk == nullptr ? "" : disk;
}

// Takes every free byte of the file system that holds `fillerPath`: large
// writes first, then ever smaller ones, so that the filler's own last page is
// full as well.
void TakeEveryFreeByte(const std::string& fillerPath) {
    UniqueFile filler(
        CreateFileA(fillerPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(filler.valid());
    const std::string chunk(65536, 'F');
    for (DWORD size = static_cast<DWORD>(chunk.size()); size > 0; size /= 2) {
        DWORD written = size;
        while (written == size) {
            if (!WriteFile(filler.get(), chunk.data(), size, &written, nullptr)) written = 0;
        }
    }
}

class FullDiskTest : public InProcessLogTest {
protected:
    void SetUp() override {
        disk_ = FullDiskFolder();
        if (disk_.empty()) GTEST_SKIP() << kSkipWithoutDisk;
        InProcessLogTest::SetUp();
    }

    void TearDown() override {
        if (!disk_.empty() && !Root().empty()) EmptyDisk();
        InProcessLogTest::TearDown();
    }

    std::string TestsFolder() const override { return disk_; }

    void FillDisk() { TakeEveryFreeByte(FillerPath()); }
    void EmptyDisk() { DeleteFileA(FillerPath().c_str()); }

private:
    std::string FillerPath() const { return Root() + "\\filler"; }

    std::string disk_;
};

// Longer than what is left of the log's last page, so that a full disk takes
// only part of the record.
const std::string kLongMessage(8000, 'x');

TEST_F(FullDiskTest, RecordThatDoesNotFitLeavesTheLogAsItWas) {
    WriteRecord("before the disk filled");
    const std::string before = ReadLog();
    FillDisk();

    WriteRecord(kLongMessage);
    EXPECT_EQ(ReadLog(), before);

    EmptyDisk();
    WriteRecord("after room was made");
    std::vector<LogRecord> records = ReadLogRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].message, "after room was made");
}

TEST_F(FullDiskTest, RotationThatDoesNotFitKeepsTheOlderBackup) {
    const std::string old = LogOfSize(kLogSizeLimit + 1);
    WriteFileBytes(LogPath(), old);
    const std::string olderBackup = LogOfSize(4800);
    WriteFileBytes(BackupPath(), olderBackup);
    FillDisk();

    WriteRecord(kLongMessage);
    EXPECT_EQ(ReadFileBytes(BackupPath()), olderBackup);
    EXPECT_FALSE(FileExists(CommandLog::TemporaryBackupPath(BackupPath())));
    EXPECT_EQ(ReadLog(), old);

    EmptyDisk();
    WriteRecord("after room was made");
    EXPECT_EQ(ReadFileBytes(BackupPath()), old);
    std::vector<LogRecord> records = ReadLogRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].message, "after room was made");
}

// qormodule's answer redirected to a file on the full file system. On
// Windows the answer waits in the output stream's buffer and meets the full
// disk when it is flushed; Wine's runtime writes it out at its line feed
// already (the fault sweep fails the flush alone). Either way the command
// must not take an answer that never arrived for one that did. The
// installation and its log lie elsewhere, where they have room.
class FullDiskAnswerTest : public SampleInstallation, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        std::string disk = FullDiskFolder();
        if (disk.empty()) GTEST_SKIP() << kSkipWithoutDisk;
        SampleInstallation::SetUp();
        if (IsSkipped()) return;
        folder_ = JoinPath(disk, "answer");
        MakeDirectories(folder_);
    }

    void TearDown() override {
        if (!folder_.empty()) RemoveTree(folder_);
        SampleInstallation::TearDown();
    }

    // qormodule with standard output sent to a file in the folder on the
    // small file system.
    ProgramResult RunWithAnswerOnDisk(const std::string& option) const {
        return RunningProgram(ProgramPath("qormodule"), "qormodule " + option, CommandEnvironment(), Root(),
                              kProgramTimeLimitMs, JoinPath(folder_, "answer.txt"))
            .Wait();
    }

    std::string folder_;
};

constexpr char kModuleSource[] = "..\\..\\src\\qormodule\\MQorModule";

TEST_P(FullDiskAnswerTest, IsAnUnexpectedErrorUntilThereIsRoom) {
    const std::string option = GetParam();
    const std::string filler = JoinPath(folder_, "filler");
    TakeEveryFreeByte(filler);
    ProgramResult full = RunWithAnswerOnDisk(option);
    EXPECT_EQ(full.exitCode, 1u);
    EXPECT_EQ(full.out, "");
    EXPECT_EQ(full.err, std::string(kUnexpectedError) + "\r\n");
    const std::string start = DescribedRecord(kModuleSource, StartRecordText("qormodule " + option + " "));
    EXPECT_EQ(DescribeRecords(ReadLogRecords()),
              (std::vector<std::string>{start, DescribedRecord(kModuleSource, kUnexpectedError),
                                        DescribedRecord(kModuleSource, EndRecordText(1))}));

    DeleteFileA(filler.c_str());
    ProgramResult roomy = RunWithAnswerOnDisk(option);
    EXPECT_EQ(roomy.exitCode, 0u);
    EXPECT_EQ(roomy.out, (option == "-path" ? ModuleDir() : std::string(kSampleVersion)) + "\r\n");
    EXPECT_EQ(roomy.err, "");
}

INSTANTIATE_TEST_SUITE_P(Options, FullDiskAnswerTest, ::testing::Values("-path", "-version"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param + 1);
                         });

}  // namespace

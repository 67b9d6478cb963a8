// The log on a small file system filled to its last byte. Under Wine, Z:\ is
// the machine's root: full_disk.sh mounts a small file system there and names
// its Windows path in QORTEST_FULL_DISK; without it these tests skip.
#include "InProcessLogTest.h"

#include "Files.h"
#include "LogSizeLimit.h"
#include "Win32Owners.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class FullDiskTest : public InProcessLogTest {
protected:
    void SetUp() override {
        const char* disk = std::getenv("QORTEST_FULL_DISK");
        if (disk == nullptr || *disk == '\0') {
            GTEST_SKIP() << "no small file system: tests/log/full_disk.sh mounts one and runs these tests on it";
        }
        disk_ = disk;
        InProcessLogTest::SetUp();
    }

    void TearDown() override {
        if (!disk_.empty() && !Root().empty()) EmptyDisk();
        InProcessLogTest::TearDown();
    }

    std::string TestsFolder() const override { return disk_; }

    // Takes every free byte: large writes first, then ever smaller ones, so
    // that the filler's own last page is full as well.
    void FillDisk() {
        UniqueFile filler(CreateFileA(FillerPath().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(filler.valid());
        const std::string chunk(65536, 'F');
        for (DWORD size = static_cast<DWORD>(chunk.size()); size > 0; size /= 2) {
            DWORD written = size;
            while (written == size) {
                if (!WriteFile(filler.get(), chunk.data(), size, &written, nullptr)) written = 0;
            }
        }
    }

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

}  // namespace

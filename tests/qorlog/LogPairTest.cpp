// Reading the log and its backup while a rotation moves the log into the
// backup: the pair is read again, and a rotation under every attempt is said.
// The rotation is the writers' own (CommandLog::CopyToBackup, then the log
// emptied), made just between the reads of the two files.
#include "CommandLog.h"
#include "Files.h"
#include "LogPair.h"
#include "LogText.h"
#include "RunAssembly.h"
#include "SampleInstallation.h"
#include "Win32Owners.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int rotationsLeft = 0;
int rotationsMade = 0;

// What a writer does when the log is over its size: the log becomes the
// backup and is emptied; then the next record goes in.
void RotateNow(const std::string& logPath) {
    if (rotationsLeft == 0) return;
    --rotationsLeft;
    ++rotationsMade;
    UniqueFile log(CommandLog::OpenFile(logPath, OPEN_EXISTING));
    ASSERT_TRUE(log.valid());
    ASSERT_TRUE(CommandLog::CopyToBackup(log.get(), CommandLog::BackupPath(logPath)));
    ASSERT_NE(SetFilePointer(log.get(), 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    ASSERT_TRUE(SetEndOfFile(log.get()));
    std::string record = Ended(At(2, 0, 0, static_cast<WORD>(rotationsMade)), 10, 0);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(log.get(), record.data(), static_cast<DWORD>(record.size()), &written, nullptr));
}

class LogPairTest : public SampleInstallation {
protected:
    void SetUp() override {
        SampleInstallation::SetUp();
        rotationsLeft = 0;
        rotationsMade = 0;
    }
};

const std::string kOldBackup = Started(At(1, 0, 0), 20, "qormodule -path ") + Ended(At(1, 0, 1), 20, 0);
const std::string kLog = Started(At(1, 5, 0), 10, "qormodule -path ");

TEST_F(LogPairTest, RotationBetweenTheReadsIsReadAgain) {
    WriteFileBytes(BackupPath(), kOldBackup);
    WriteFileBytes(LogPath(), kLog);
    rotationsLeft = 1;
    LogPair pair;
    ReadFailure failure;
    ASSERT_TRUE(ReadLogPair(LogPath(), &pair, &failure, &RotateNow));
    EXPECT_EQ(rotationsMade, 1);
    EXPECT_FALSE(pair.rotatedWhileRead);
    // Read once more after the rotation: the run's start in the new backup,
    // its end in the log, nothing lost and nothing twice.
    EXPECT_EQ(pair.backup.bytes, kLog);
    EXPECT_EQ(pair.log.bytes, Ended(At(2, 0, 0, 1), 10, 0));

    RunAssembler assembler;
    for (const LogFileText* file : {&pair.backup, &pair.log}) {
        ForEachLogLine(file->bytes, [&](const LogLine& line) { assembler.Add(line.record); });
    }
    std::vector<::Run> runs = assembler.Finish();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runs[0].hasStart);
    EXPECT_TRUE(runs[0].hasEnd);
    EXPECT_EQ(runs[0].commandLine, "qormodule -path ");
}

TEST_F(LogPairTest, FirstRotationMakesTheBackup) {
    WriteFileBytes(LogPath(), kLog);
    rotationsLeft = 1;
    LogPair pair;
    ReadFailure failure;
    ASSERT_TRUE(ReadLogPair(LogPath(), &pair, &failure, &RotateNow));
    EXPECT_FALSE(pair.rotatedWhileRead);
    EXPECT_TRUE(pair.backup.present);
    EXPECT_EQ(pair.backup.bytes, kLog);
}

TEST_F(LogPairTest, RotationUnderEveryAttemptIsSaid) {
    WriteFileBytes(BackupPath(), kOldBackup);
    WriteFileBytes(LogPath(), kLog);
    rotationsLeft = kReadAttempts;
    LogPair pair;
    ReadFailure failure;
    ASSERT_TRUE(ReadLogPair(LogPath(), &pair, &failure, &RotateNow));
    EXPECT_EQ(rotationsMade, kReadAttempts);
    EXPECT_TRUE(pair.rotatedWhileRead);
}

TEST_F(LogPairTest, QuietLogIsReadOnce) {
    WriteFileBytes(LogPath(), kLog);
    LogPair pair;
    ReadFailure failure;
    ASSERT_TRUE(ReadLogPair(LogPath(), &pair, &failure, &RotateNow));
    EXPECT_FALSE(pair.backup.present);
    EXPECT_EQ(pair.backup.bytes, "");
    EXPECT_EQ(pair.log.bytes, kLog);
    EXPECT_FALSE(pair.rotatedWhileRead);
}

// While qorlog reads, a writer can still open, write and rotate: the files are
// shared for reading, writing and deleting.
TEST_F(LogPairTest, WritersOpenTheFilesWhileTheyAreRead) {
    WriteFileBytes(BackupPath(), kOldBackup);
    WriteFileBytes(LogPath(), kLog);
    UniqueFile reading(CreateFileA(LogPath().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(reading.valid());
    UniqueFile writer(CommandLog::OpenFile(LogPath(), OPEN_EXISTING));
    EXPECT_TRUE(writer.valid()) << GetLastError();
}

}  // namespace

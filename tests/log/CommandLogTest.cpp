#include "InProcessLogTest.h"

#include "Files.h"
#include "InstallationKeys.h"
#include "LogSizeLimit.h"
#include "LongestRecord.h"
#include "Win32Owners.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

constexpr char kRecordSource[] = "..\\..\\src\\common\\CommandLogTest";

std::string TemporaryPath(const std::string& backupPath) { return CommandLog::TemporaryBackupPath(backupPath); }

// Opens a file with no sharing at all, as another program that locks it out.
UniqueFile OpenExclusively(const std::string& path, DWORD disposition) {
    return UniqueFile(
        CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// The only record in `bytes`, which must be one whole record of this process.
void ExpectOneRecord(const std::string& bytes, const std::string& message) {
    std::vector<LogRecord> records = ParseLogRecords(bytes);
    ASSERT_EQ(records.size(), 1u) << bytes;
    EXPECT_EQ(records[0].processId, GetCurrentProcessId());
    EXPECT_EQ(records[0].message, message);
}

using CommandLogRotationTest = InProcessLogTest;

TEST_F(CommandLogRotationTest, LogOfExactlyTheLimitIsAppendedTo) {
    const std::string old = LogOfSize(kLogSizeLimit);
    WriteFileBytes(LogPath(), old);

    WriteRecord("appended");

    std::string log = ReadLog();
    ASSERT_GT(log.size(), old.size());
    EXPECT_EQ(log.substr(0, old.size()), old);
    ExpectOneRecord(log.substr(old.size()), "appended");
    EXPECT_FALSE(FileExists(BackupPath()));
}

// What a rotation finds beside the log: the backup and the temporary file
// that a writer ended during an earlier rotation left. Whatever their sizes,
// afterwards the backup is exactly the log as it was.
struct EarlierFiles {
    const char* name;
    size_t backupSize;     // 0: none
    size_t temporarySize;  // 0: none
};

class RotationOverEarlierFilesTest : public InProcessLogTest, public ::testing::WithParamInterface<EarlierFiles> {};

TEST_P(RotationOverEarlierFilesTest, LogOneByteOverTheLimitMovesToTheBackup) {
    const std::string old = LogOfSize(kLogSizeLimit + 1);
    WriteFileBytes(LogPath(), old);
    if (GetParam().backupSize != 0) WriteFileBytes(BackupPath(), LogOfSize(GetParam().backupSize));
    if (GetParam().temporarySize != 0) {
        WriteFileBytes(TemporaryPath(BackupPath()), LogOfSize(GetParam().temporarySize));
    }

    WriteRecord("first after rotation");

    EXPECT_EQ(ReadFileBytes(BackupPath()), old);
    EXPECT_FALSE(FileExists(TemporaryPath(BackupPath())));
    ExpectOneRecord(ReadLog(), "first after rotation");
}

INSTANTIATE_TEST_SUITE_P(
    Files, RotationOverEarlierFilesTest,
    ::testing::Values(EarlierFiles{"NoBackup", 0, 0}, EarlierFiles{"ShorterBackup", 96, 0},
                      EarlierFiles{"BackupLongerThanTheLog", 2 * kLogSizeLimit, 0},
                      EarlierFiles{"LeftoverTemporaryLongerThanTheLog", 96, 2 * kLogSizeLimit}),
    [](const ::testing::TestParamInfo<EarlierFiles>& info) { return info.param.name; });

TEST_F(CommandLogRotationTest, BackupHeldOpenLeavesTheLogWholeUntilReleased) {
    const std::string old = LogOfSize(kLogSizeLimit + 1);
    WriteFileBytes(LogPath(), old);
    const std::string olderBackup = "an older backup\r\n";
    WriteFileBytes(BackupPath(), olderBackup);

    std::string logWhileHeld;
    {
        UniqueFile held = OpenExclusively(BackupPath(), OPEN_EXISTING);
        ASSERT_TRUE(held.valid());
        WriteRecord("while the backup is held");
        logWhileHeld = ReadLog();
    }

    ASSERT_GT(logWhileHeld.size(), old.size());
    EXPECT_EQ(logWhileHeld.substr(0, old.size()), old);
    ExpectOneRecord(logWhileHeld.substr(old.size()), "while the backup is held");
    EXPECT_EQ(ReadFileBytes(BackupPath()), olderBackup);
    EXPECT_FALSE(FileExists(TemporaryPath(BackupPath())));

    // Still over the limit, so the next record tries again, and now succeeds.
    WriteRecord("after release");
    EXPECT_EQ(ReadFileBytes(BackupPath()), logWhileHeld);
    ExpectOneRecord(ReadLog(), "after release");
}

// Writes all but the last byte it is given, as WriteFile does on a full disk.
BOOL WINAPI WriteShort(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, LPOVERLAPPED overlapped) {
    return WriteFile(file, buffer, bytesToWrite > 0 ? bytesToWrite - 1 : 0, bytesWritten, overlapped);
}

BOOL WINAPI WriteFails(HANDLE, LPCVOID, DWORD, LPDWORD bytesWritten, LPOVERLAPPED) {
    *bytesWritten = 0;
    SetLastError(ERROR_DISK_FULL);
    return FALSE;
}

// One chosen call of the writer goes wrong, as when the disk fills just then;
// the calls before and after it write as usual.
enum class Fault { Fails, WritesShort };

struct PlannedFault {
    int failingCall = 0;  // counting from 1; 0: none
    Fault fault = Fault::Fails;
    int calls = 0;
};

PlannedFault plannedFault;

BOOL WINAPI WriteWithPlannedFault(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
                                  LPOVERLAPPED overlapped) {
    if (++plannedFault.calls != plannedFault.failingCall) {
        return WriteFile(file, buffer, bytesToWrite, bytesWritten, overlapped);
    }
    if (plannedFault.fault == Fault::WritesShort) return WriteShort(file, buffer, bytesToWrite, bytesWritten, overlapped);
    return WriteFails(file, buffer, bytesToWrite, bytesWritten, overlapped);
}

BOOL WINAPI FlushFails(HANDLE) {
    SetLastError(ERROR_IO_DEVICE);
    return FALSE;
}

struct CopyCase {
    const char* name;
    FileWriter writer;
    FileFlusher flusher;
    bool copied;
};

void PrintTo(const CopyCase& copyCase, std::ostream* out) { *out << copyCase.name; }

// A log of more than one copy buffer's worth, ending in a part buffer, an
// older backup beside it, and the log opened as a command holds it.
class CopiedLogTest : public InProcessLogTest {
protected:
    void SetUp() override {
        InProcessLogTest::SetUp();
        if (IsSkipped()) return;
        WriteFileBytes(LogPath(), old_);
        WriteFileBytes(BackupPath(), olderBackup_);
        log_.reset(CreateFileA(LogPath().c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(log_.valid());
    }

    const std::string old_ = LogOfSize(5000);
    const std::string olderBackup_ = "an older backup\r\n";
    UniqueFile log_;
};

class CopyToBackupTest : public CopiedLogTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopyToBackupTest, IsTrueOnlyWhenEveryByteReadWasWritten) {
    // The copy starts from the beginning, wherever the handle stands.
    SetFilePointer(log_.get(), 0, nullptr, FILE_END);

    EXPECT_EQ(CommandLog::CopyToBackup(log_.get(), BackupPath(), GetParam().writer, GetParam().flusher),
              GetParam().copied);
    EXPECT_EQ(ReadFileBytes(BackupPath()), GetParam().copied ? old_ : olderBackup_);
    EXPECT_FALSE(FileExists(TemporaryPath(BackupPath())));
    EXPECT_EQ(ReadFileBytes(LogPath()), old_);
}

INSTANTIATE_TEST_SUITE_P(Writers, CopyToBackupTest,
                         ::testing::Values(CopyCase{"WholeWrite", &WriteFile, &FlushFileBuffers, true},
                                           CopyCase{"ShortWrite", &WriteShort, &FlushFileBuffers, false},
                                           CopyCase{"FailedWrite", &WriteFails, &FlushFileBuffers, false},
                                           // The copy may not have reached the disk.
                                           CopyCase{"FailedFlush", &WriteFile, &FlushFails, false}),
                         [](const ::testing::TestParamInfo<CopyCase>& info) { return info.param.name; });

// What the flush was given, and the backup as it stood then.
struct FlushSeen {
    int calls = 0;
    std::string path;
    LONGLONG size = -1;
    std::string backup;
};

FlushSeen flushSeen;
std::string flushBackupPath;

BOOL WINAPI FlushAndLook(HANDLE file) {
    ++flushSeen.calls;
    char path[MAX_PATH * 2];
    DWORD length = GetFinalPathNameByHandleA(file, path, sizeof path, FILE_NAME_NORMALIZED);
    if (length > 0 && length < sizeof path) flushSeen.path.assign(path, length);
    LARGE_INTEGER size;
    if (GetFileSizeEx(file, &size)) flushSeen.size = size.QuadPart;
    flushSeen.backup = ReadFileBytes(flushBackupPath);
    return FlushFileBuffers(file);
}

// A move written through makes the backup's new name durable, not the data
// behind it: the copy reaches the disk first.
TEST_F(CopiedLogTest, TheWholeCopyIsFlushedBeforeItBecomesTheBackup) {
    flushSeen = FlushSeen{};
    flushBackupPath = BackupPath();

    EXPECT_TRUE(CommandLog::CopyToBackup(log_.get(), BackupPath(), &WriteFile, &FlushAndLook));

    EXPECT_EQ(flushSeen.calls, 1);
    const std::string temporaryName = "\\sracmd.log.bak.tmp";
    ASSERT_GE(flushSeen.path.size(), temporaryName.size()) << flushSeen.path;
    EXPECT_EQ(flushSeen.path.substr(flushSeen.path.size() - temporaryName.size()), temporaryName);
    EXPECT_EQ(flushSeen.size, static_cast<LONGLONG>(old_.size()));
    EXPECT_EQ(flushSeen.backup, olderBackup_);
    EXPECT_EQ(ReadFileBytes(BackupPath()), old_);
}

// Another program holds a file open without sharing it, so it cannot be made
// or replaced.
enum class HeldFile { None, Temporary, Backup };

// A record written while the disk fills, or while a file the rotation needs
// is held. Whatever goes wrong, the log holds only whole lines, the backup is
// either untouched or the whole log, and no temporary file is left.
struct RecordFault {
    const char* name;
    size_t logSize;  // over the limit: the record rotates the log first
    int failingCall;
    Fault fault;
    HeldFile held;
    bool rotated;
    bool recordKept;
    // Someone else's last line, without its line end: the first write is
    // then the CR LF that ends it.
    std::string foreignLine = "";
};

// A log one byte over the limit is copied in 513 writes, 512 whole buffers
// and one byte; the record is the next write.
constexpr size_t kOverTheLimit = kLogSizeLimit + 1;
constexpr int kCopyWrites = 513;

class RecordFaultTest : public InProcessLogTest, public ::testing::WithParamInterface<RecordFault> {};

TEST_P(RecordFaultTest, LeavesOnlyWholeLinesAndAWholeBackup) {
    const RecordFault& row = GetParam();
    const std::string old = LogOfSize(row.logSize) + row.foreignLine;
    WriteFileBytes(LogPath(), old);
    const std::string olderBackup = "an older backup\r\n";
    WriteFileBytes(BackupPath(), olderBackup);
    UniqueFile held;
    if (row.held == HeldFile::Temporary) held = OpenExclusively(TemporaryPath(BackupPath()), CREATE_ALWAYS);
    if (row.held == HeldFile::Backup) held = OpenExclusively(BackupPath(), OPEN_EXISTING);
    ASSERT_EQ(held.valid(), row.held != HeldFile::None);

    plannedFault = PlannedFault{row.failingCall, row.fault};
    {
        CommandLog log;
        log.Write(kRecordSource, 7, "while the disk fills", &WriteWithPlannedFault);
    }
    EXPECT_GE(plannedFault.calls, row.failingCall) << "the planned fault never came";
    held.reset();

    EXPECT_EQ(ReadFileBytes(BackupPath()), row.rotated ? old : olderBackup);
    if (row.held != HeldFile::Temporary) {
        EXPECT_FALSE(FileExists(TemporaryPath(BackupPath())));
    }
    const std::string kept = row.rotated ? "" : old;
    const std::string log = ReadLog();
    if (row.recordKept) {
        ASSERT_GT(log.size(), kept.size());
        EXPECT_EQ(log.substr(0, kept.size()), kept);
        ExpectOneRecord(log.substr(kept.size()), "while the disk fills");
    } else {
        EXPECT_EQ(log, kept);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RecordFaultTest,
    ::testing::Values(
        RecordFault{"RecordFails", 5000, 1, Fault::Fails, HeldFile::None, false, false},
        RecordFault{"RecordWritesShort", 5000, 1, Fault::WritesShort, HeldFile::None, false, false},
        RecordFault{"FirstCopyWriteFails", kOverTheLimit, 1, Fault::Fails, HeldFile::None, false, true},
        RecordFault{"MiddleCopyWriteIsShort", kOverTheLimit, 256, Fault::WritesShort, HeldFile::None, false, true},
        RecordFault{"LastCopyWriteFails", kOverTheLimit, kCopyWrites, Fault::Fails, HeldFile::None, false, true},
        RecordFault{"LastCopyWriteIsShort", kOverTheLimit, kCopyWrites, Fault::WritesShort, HeldFile::None, false,
                    true},
        RecordFault{"RecordFailsAfterRotation", kOverTheLimit, kCopyWrites + 1, Fault::Fails, HeldFile::None, true,
                    false},
        RecordFault{"RecordIsShortAfterRotation", kOverTheLimit, kCopyWrites + 1, Fault::WritesShort, HeldFile::None,
                    true, false},
        RecordFault{"TemporaryFileCannotBeMade", kOverTheLimit, 0, Fault::Fails, HeldFile::Temporary, false, true},
        RecordFault{"BackupCannotBeReplaced", kOverTheLimit, 0, Fault::Fails, HeldFile::Backup, false, true},
        // The line end that would set the record apart from the foreign
        // line: without both its bytes the record would continue that line,
        // so the log stays byte for byte as it was and no record is written.
        RecordFault{"LineEndAfterAForeignLineFails", 5000, 1, Fault::Fails, HeldFile::None, false, false,
                    "a note without its line end"},
        RecordFault{"LineEndAfterAForeignLineIsShort", 5000, 1, Fault::WritesShort, HeldFile::None, false, false,
                    "a note without its line end"}),
    [](const ::testing::TestParamInfo<RecordFault>& info) { return info.param.name; });

// The log's last line, found without its line feed. A writer ended in the
// middle of a record leaves such a line: the next record cuts it off before it
// appends, and before it decides on a rotation, so the backup never carries it
// either. Any other such line is someone else's text (a note an editor saved
// without its line end, a log of another program): it is kept and ended with
// CR LF, and the next record starts on a line of its own.
enum class LastLine { Cut, Kept };

struct TornLine {
    const char* name;
    std::string whole;
    std::string last;  // the last line, without its line feed
    LastLine fate;
    bool rotated;
};

void PrintTo(const TornLine& row, std::ostream* out) { *out << row.name; }

// Compares bytes without printing a megabyte of them.
::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    return ::testing::AssertionFailure() << actual.size() << " bytes where " << expected.size()
                                         << " were expected; first difference at " << at << ": \""
                                         << actual.substr(at, 60) << "\" instead of \"" << expected.substr(at, 60)
                                         << "\"";
}

class TornLineTest : public InProcessLogTest, public ::testing::WithParamInterface<TornLine> {};

TEST_P(TornLineTest, IsCutOnlyWhenItCanBeARecordCutShort) {
    const TornLine& row = GetParam();
    WriteFileBytes(LogPath(), row.whole + row.last);

    WriteRecord("after the last line");

    const std::string before = row.fate == LastLine::Kept ? row.whole + row.last + "\r\n" : row.whole;
    const std::string kept = row.rotated ? "" : before;
    const std::string log = ReadLog();
    ASSERT_GT(log.size(), kept.size());
    EXPECT_TRUE(SameBytes(log.substr(0, kept.size()), kept));
    ExpectOneRecord(log.substr(kept.size()), "after the last line");
    if (row.rotated) {
        EXPECT_TRUE(SameBytes(ReadFileBytes(BackupPath()), before));
    } else {
        EXPECT_FALSE(FileExists(BackupPath()));
    }
}

const std::string kTornEndRecord = "2014/03/05 08:04:09.007 1 ..\\..\\src\\x 1 qor0101 Execution of the command "
                                   "ended. Return code=1";

// A line of `length` bytes that begins as a record does.
std::string StampLedLine(size_t length) {
    std::string line = "2014/03/05 08:04:09.007 1 ..\\..\\src\\x 1 qor0100 Parameter=java.exe ";
    line.resize(length, 'x');
    return line;
}

// Text of `length` bytes without a line feed, made of `words`.
std::string TextWithoutLineFeed(const std::string& words, size_t length) {
    std::string text;
    while (text.size() < length) text += words;
    text.resize(length);
    return text;
}

const std::string kNote = TextWithoutLineFeed("Checked 2026/12/12 by the administrator; keep this log. ", 4400);
const std::string kNoLineFeed = TextWithoutLineFeed("one line without end ", 1000000);

INSTANTIATE_TEST_SUITE_P(
    Lines, TornLineTest,
    ::testing::Values(
        TornLine{"NoneTorn", LogOfSize(5000), "", LastLine::Cut, false},
        TornLine{"CutInsideARecord", LogOfSize(5000), kTornEndRecord, LastLine::Cut, false},
        TornLine{"CutBeforeItsLineFeed", LogOfSize(5000), kTornEndRecord + "2\r", LastLine::Cut, false},
        // The longest record the commands write, all but its line feed; its
        // start lies many read buffers back.
        TornLine{"LongestRecordCutBeforeItsLineFeed", LogOfSize(5000), StampLedLine(kLongestRecord - 1),
                 LastLine::Cut, false},
        TornLine{"NoWholeLineBefore", "", kTornEndRecord, LastLine::Cut, false},
        // The bound at its edge with nothing before it: the whole log is the
        // line, so its length alone decides.
        TornLine{"OnlyAStampLedLineOfTheLongestRecordsLength", "", StampLedLine(kLongestRecord), LastLine::Kept,
                 false},
        TornLine{"OnlyAStampLedLineOneByteShorter", "", StampLedLine(kLongestRecord - 1), LastLine::Cut, false},
        TornLine{"ShortNote", LogOfSize(5000), "note", LastLine::Kept, false},
        TornLine{"NoteOfAnEditor", LogOfSize(5000), kNote, LastLine::Kept, false},
        // Begins like a record, but no record is that long.
        TornLine{"StampLedLineLongerThanAnyRecord", LogOfSize(5000), StampLedLine(kLongestRecord), LastLine::Kept,
                 false},
        TornLine{"NoLineFeedAtAll", "", kNoLineFeed, LastLine::Kept, false},
        TornLine{"NoLineFeedAtAllFromAStamp", "", StampLedLine(1000000), LastLine::Kept, false},
        // The same over the limit: the record rotates the log, and the backup
        // holds what was kept.
        TornLine{"CutRecordOverTheLimit", LogOfSize(kOverTheLimit), kTornEndRecord, LastLine::Cut, true},
        TornLine{"OverTheLimitOnlyByACutRecord", LogOfSize(kLogSizeLimit), kTornEndRecord, LastLine::Cut, false},
        TornLine{"NoteOverTheLimit", LogOfSize(kOverTheLimit), kNote, LastLine::Kept, true},
        TornLine{"OverTheLimitOnlyByANote", LogOfSize(kLogSizeLimit), kNote, LastLine::Kept, true},
        TornLine{"StampLedLineLongerThanAnyRecordOverTheLimit", LogOfSize(kOverTheLimit),
                 StampLedLine(kLongestRecord), LastLine::Kept, true},
        TornLine{"NoLineFeedAtAllOverTheLimit", "", TextWithoutLineFeed("one line without end ", kOverTheLimit),
                 LastLine::Kept, true}),
    [](const ::testing::TestParamInfo<TornLine>& info) { return info.param.name; });

BOOL WINAPI UnlockFails(HANDLE, DWORD, DWORD, DWORD, LPOVERLAPPED) {
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
}

// A lock that could not be released would keep every later record waiting,
// the process's own next one included: its handle is closed instead, which
// releases it, and the next record opens the log again.
TEST_F(InProcessLogTest, ALockThatCannotBeReleasedGoesWithItsHandle) {
    UniqueFile file(CreateFileA(LogPath().c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file.valid());
    {
        LogFileLock lock(file, &UnlockFails);
        ASSERT_TRUE(lock.Lock());
    }
    EXPECT_FALSE(file.valid());

    UniqueFile other(CreateFileA(LogPath().c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    OVERLAPPED whole = {};
    EXPECT_TRUE(LockFileEx(other.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                           &whole));
}

// A process that holds the log knows where its own last record ended; a line
// torn by another writer since then must still be found.
TEST_F(InProcessLogTest, ALineTornWhileThisProcessHoldsTheLogIsCutOff) {
    CommandLog hold;
    hold.Write("..\\..\\src\\common\\CommandLogTest", 1, "first");
    const std::string first = ReadLog();
    WriteFileBytes(LogPath(), first + kTornEndRecord);
    hold.Write("..\\..\\src\\common\\CommandLogTest", 2, "second");

    const std::string log = ReadLog();
    ASSERT_GT(log.size(), first.size());
    EXPECT_EQ(log.substr(0, first.size()), first);
    ExpectOneRecord(log.substr(first.size()), "second");
}

TEST_F(InProcessLogTest, CopyToBackupFailsWhenTheBackupCannotBeMade) {
    WriteFileBytes(LogPath(), LogOfSize(100));
    UniqueFile log(CreateFileA(LogPath().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(log.valid());
    EXPECT_FALSE(CommandLog::CopyToBackup(log.get(), AdapterDir() + "no such folder\\sracmd.log.bak"));
}

using CommandLogHoldTest = InProcessLogTest;

bool OpenedByAnotherProgram(const std::string& path) {
    UniqueFile probe = OpenExclusively(path, OPEN_EXISTING);
    if (probe.valid()) return false;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    return true;
}

TEST_F(CommandLogHoldTest, FileStaysOpenWhileAnyHoldLives) {
    {
        CommandLog outer;
        EXPECT_FALSE(FileExists(LogPath())) << "a hold alone must not open the log";
        outer.Write("outer", 1, "first");
        EXPECT_TRUE(OpenedByAnotherProgram(LogPath()));
        {
            CommandLog inner;
            inner.Write("inner", 2, "second");
        }
        EXPECT_TRUE(OpenedByAnotherProgram(LogPath())) << "closed when an inner hold ended";
    }
    EXPECT_FALSE(OpenedByAnotherProgram(LogPath())) << "still open after the last hold ended";

    // The path is kept: with the installation gone from the registry, the
    // next record still finds the log.
    DeleteInstallationKeys();
    WriteRecord("third");

    std::vector<LogRecord> records = ReadLogRecords();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].message, "first");
    EXPECT_EQ(records[1].message, "second");
    EXPECT_EQ(records[2].message, "third");
    EXPECT_FALSE(OpenedByAnotherProgram(LogPath()));
}

// A lock left held would stall every command on the host, and this run: the
// probe gives up after some seconds instead of waiting.
TEST_F(CommandLogHoldTest, AnotherProcessTakesTheLockRightAfterEachRecord) {
    CommandLog hold;
    for (const char* message : {"first", "second"}) {
        hold.Write(kRecordSource, 1, message);
        ProgramResult probe = RunProgram(ProgramPath("lock_probe"), JoinCommandLine({"lock_probe", LogPath(), "10"}),
                                         CurrentEnvironment());
        // Stops here: a second record would wait for the lock this process kept.
        ASSERT_EQ(probe.exitCode, 0u) << "after the record \"" << message << "\": " << probe.err;
    }
}

using CommandLogDroppedTest = InProcessLogTest;

TEST_F(CommandLogDroppedTest, MissingLogFolderWritesNothing) {
    RemoveTree(AdapterDir() + "log");
    WriteRecord("dropped");
    EXPECT_FALSE(FileExists(AdapterDir() + "log"));

    // The location was found, so once the folder is back the log is made.
    MakeDirectories(AdapterDir() + "log");
    WriteRecord("kept");
    ExpectOneRecord(ReadLog(), "kept");
}

TEST_F(CommandLogDroppedTest, MissingInstallationWritesNothingAndIsLookedUpAgain) {
    DeleteInstallationKeys();
    WriteRecord("dropped");
    EXPECT_FALSE(FileExists(LogPath()));

    SetRegistryString(RegistryView::Bits64, kRecoveryManagerKey, "InstallPath", InstallPath());
    WriteRecord("kept");
    ExpectOneRecord(ReadLog(), "kept");
}

// Through a real command: a log that cannot be located changes neither what
// the user sees nor the exit code, and the log adds nothing of its own.
using CommandWithoutLogTest = SampleInstallation;

TEST_F(CommandWithoutLogTest, MissingInstallationLogsNothingAndAnswersAlike) {
    const std::vector<std::vector<std::string>> lines = {{"-path"}, {"-version"}, {"-bogus"}};
    std::vector<ProgramResult> logged;
    for (const auto& arguments : lines) logged.push_back(RunCommand("qormodule", arguments));
    ASSERT_FALSE(ReadLog().empty());
    RemoveTree(AdapterDir() + "log");
    MakeDirectories(AdapterDir() + "log");

    DeleteRegistryKey(RegistryView::Bits64, kRecoveryManagerKey);
    for (size_t index = 0; index < lines.size(); ++index) {
        ProgramResult unlogged = RunCommand("qormodule", lines[index]);
        EXPECT_EQ(unlogged.exitCode, logged[index].exitCode) << lines[index][0];
        EXPECT_EQ(unlogged.out, logged[index].out) << lines[index][0];
        EXPECT_EQ(unlogged.err, logged[index].err) << lines[index][0];
    }
    EXPECT_FALSE(FileExists(LogPath()));
}

}  // namespace

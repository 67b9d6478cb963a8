#include "ConcurrentWriters.h"

#include "CommandLog.h"
#include "Files.h"
#include "LogSizeLimit.h"
#include "ProgramRunner.h"
#include "SampleInstallation.h"
#include "WriterRecords.h"

#include <gtest/gtest.h>

#include <list>
#include <map>
#include <random>
#include <set>
#include <vector>

namespace {

// Where the last whole record begins.
size_t SizeBeforeLastRecord(const std::string& bytes) {
    if (bytes.size() < 3) return 0;
    size_t end = bytes.rfind("\r\n", bytes.size() - 3);
    return end == std::string::npos ? 0 : end + 2;
}

// A rotation copies a log over the limit, and a record is appended only to a
// log within it: without its last record, each file is within the limit.
void ExpectRotatedAtTheLimit(const std::string& backup, const std::string& log) {
    EXPECT_GT(backup.size(), static_cast<size_t>(kLogSizeLimit));
    EXPECT_LE(SizeBeforeLastRecord(backup), static_cast<size_t>(kLogSizeLimit));
    EXPECT_LE(SizeBeforeLastRecord(log), static_cast<size_t>(kLogSizeLimit));
}

// The records of backup and log, oldest first; a torn or glued line in
// either fails the calling test.
std::vector<LogRecord> ReadKeptRecords(const std::string& backup, const std::string& log) {
    std::vector<LogRecord> kept = ParseLogRecords(backup);
    EXPECT_FALSE(kept.empty()) << "never rotated";
    std::vector<LogRecord> logRecords = ParseLogRecords(log);
    kept.insert(kept.end(), logRecords.begin(), logRecords.end());
    return kept;
}

std::string StartEventName() { return "qortest-log-writers-" + std::to_string(GetCurrentProcessId()); }

RunningProgram StartWriter(const ConcurrentWriters& run, const std::string& tag, const std::string& startName,
                           const std::string& root, bool pausing) {
    std::vector<std::string> arguments = {"log_writer", tag, std::to_string(run.recordsPerWriter),
                                          std::to_string(run.messageSize), startName};
    if (pausing) arguments.push_back("pausing");
    return RunningProgram(ProgramPath("log_writer"), JoinCommandLine(arguments), CurrentEnvironment(), root);
}

// -1 when there is no such file.
long long FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return -1;
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

struct Writer {
    std::string tag;
    RunningProgram program;
};

}  // namespace

void RunWritersAndCheckTheLog(const ConcurrentWriters& run, const std::string& root, const std::string& logPath) {
    const std::string startName = StartEventName();
    UniqueHandle start(CreateEventA(nullptr, TRUE, FALSE, startName.c_str()));
    ASSERT_TRUE(start.valid());

    std::vector<RunningProgram> writers;
    for (int index = 0; index < run.writers; ++index) {
        writers.push_back(StartWriter(run, WriterTag(index), startName, root, false));
    }
    SetEvent(start.get());
    for (RunningProgram& writer : writers) {
        ProgramResult result = writer.Wait();
        EXPECT_EQ(result.exitCode, 0u) << result.err;
    }

    const std::string backup = ReadFileBytes(logPath + ".bak");
    const std::string log = ReadFileBytes(logPath);
    std::vector<LogRecord> kept = ReadKeptRecords(backup, log);
    ASSERT_FALSE(::testing::Test::HasFailure());

    // A writer the scheduler let finish early may have all its records in
    // the backup that the last rotation replaced: every writer still present
    // must be whole up to its last record, and the kept window must hold the
    // records of more than one writer.
    std::map<std::string, int> firstKept = CheckWritersConsecutive(kept, run.recordsPerWriter);
    EXPECT_GE(firstKept.size(), 2u);
    EXPECT_LT(kept.size(), static_cast<size_t>(run.writers * run.recordsPerWriter))
        << "an older backup should be gone";
    ExpectRotatedAtTheLimit(backup, log);
}

void RunWritersEndingSomeAndCheckTheLog(const ConcurrentWriters& run, const WriterEndings& endings,
                                        const std::string& root, const std::string& logPath) {
    const std::string startName = StartEventName();
    UniqueHandle start(CreateEventA(nullptr, TRUE, FALSE, startName.c_str()));
    ASSERT_TRUE(start.valid());
    const std::string backupPath = logPath + ".bak";
    const std::string temporaryPath = CommandLog::TemporaryBackupPath(backupPath);

    std::mt19937 random(GetTickCount());
    std::list<Writer> running;
    std::set<std::string> endedEarly;
    int started = 0;
    auto startAll = [&]() {
        for (int index = 0; index < run.writers; ++index) {
            std::string tag = WriterTag(started++);
            running.push_back(Writer{tag, StartWriter(run, tag, startName, root, true)});
        }
    };
    // A temporary file left by an ending is not a rotation under way; one
    // that is made anew or grows is.
    long long leftoverSize = -1;
    long long lastBackupSize = -1;
    // Every writer at once, as a killed session, so that the one holding the
    // lock, most likely in the middle of a record, is among them. What the
    // writers before wrote is checked now, before a rotation can take away a
    // record glued onto a torn line: all whole, but for the line torn just now.
    auto endAll = [&]() {
        for (Writer& writer : running) TerminateProcess(writer.program.Process(), 1);
        for (Writer& writer : running) {
            writer.program.Wait();
            endedEarly.insert(writer.tag);
        }
        running.clear();
        leftoverSize = FileSize(temporaryPath);
        lastBackupSize = FileSize(backupPath);
        const std::string backup = ReadFileBytes(backupPath);
        const std::string log = ReadFileBytes(logPath);
        SCOPED_TRACE("right after writers were ended");
        size_t lastLineEnd = log.rfind("\r\n");
        for (const std::string& bytes :
             {backup, log.substr(0, lastLineEnd == std::string::npos ? 0 : lastLineEnd + 2)}) {
            for (const LogRecord& record : ParseLogRecords(bytes)) ParseWriterRecord(record);
        }
        if (!backup.empty()) {
            EXPECT_GT(backup.size(), static_cast<size_t>(kLogSizeLimit));
        }
        startAll();
    };

    startAll();
    SetEvent(start.get());

    int randomEndingsLeft = endings.atRandomMoments;
    int rotationCutsLeft = endings.duringRotations;
    // Spread over the run: a writer takes tens of milliseconds to start.
    auto nextEndingTime = [&]() { return GetTickCount64() + 100 + random() % 300; };
    ULONGLONG nextEnding = nextEndingTime();
    int extraRuns = 0;
    while (!running.empty()) {
        Sleep(1 + random() % 3);
        for (auto writer = running.begin(); writer != running.end();) {
            if (WaitForSingleObject(writer->program.Process(), 0) != WAIT_OBJECT_0) {
                ++writer;
                continue;
            }
            ProgramResult result = writer->program.Wait();
            EXPECT_EQ(result.exitCode, 0u) << writer->tag << ": " << result.err;
            writer = running.erase(writer);
        }
        // A rotation cut after its copy leaves an empty log: the writers may
        // all be done before the next rotation. More come then.
        if (running.empty() && rotationCutsLeft > 0 && extraRuns < 4) {
            ++extraRuns;
            startAll();
        }
        if (running.empty()) break;

        // A rotation is under way while the temporary file is made or grows,
        // and ends when the backup changes. Only once a backup exists, so
        // that there is a previous one to keep.
        const long long temporarySize = FileSize(temporaryPath);
        const long long backupSize = FileSize(backupPath);
        const bool rotating = backupSize >= 0 && ((temporarySize >= 0 && temporarySize != leftoverSize) ||
                                                  (lastBackupSize >= 0 && backupSize != lastBackupSize));
        lastBackupSize = backupSize;
        if (rotationCutsLeft > 0 && rotating) {
            --rotationCutsLeft;
            endAll();
        } else if (randomEndingsLeft > 0 && GetTickCount64() >= nextEnding) {
            --randomEndingsLeft;
            endAll();
            nextEnding = nextEndingTime();
        }
    }
    EXPECT_EQ(rotationCutsLeft, 0) << "fewer rotations cut short than planned";
    EXPECT_EQ(randomEndingsLeft, 0) << "fewer endings than planned";

    const std::string backup = ReadFileBytes(backupPath);
    const std::string log = ReadFileBytes(logPath);
    std::vector<LogRecord> kept = ReadKeptRecords(backup, log);
    ASSERT_FALSE(::testing::Test::HasFailure());
    CheckWritersConsecutive(kept, run.recordsPerWriter, endedEarly);
    ExpectRotatedAtTheLimit(backup, log);
}

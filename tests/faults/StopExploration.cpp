/*
 * Runs a command on a prepared log folder, records its calls and file operations, and judges what
 * a stop left behind. RecordRun prepares the folder and runs the fault variant once; CheckKept,
 * LineRules and RunFreshCommandAndCheck then compare a folder's state with what was there before.
 * These checks return the broken rules as texts, and BrokenRules turns such texts into a bounded
 * number of test failures. LearnFreshCommand must run before RunFreshCommandAndCheck, which
 * compares against the records it stores in `freshBodies_`.
 */
#include "StopExploration.h"

#include "ExpectedOutput.h"
#include "Files.h"
#include "LoopSampling.h"
#include "RecordFormat.h"
#include "SampleSettings.h"

#include <algorithm>
#include <string_view>

namespace {

// A run's bound: a run takes a fraction of a second, and a hang must fail the
// path, not stall the exploration.
constexpr DWORD kRunTimeLimitMs = 30000;

// A text shorter than `start` gives false, and an empty `start` fits any text; CheckKept depends
// on the latter when there was no log before the run.
bool StartsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

// The lines of `bytes`, each with its line feed; the last one may lack it.
std::vector<std::string> LinesOf(const std::string& bytes) {
    // "a\nb" gives "a\n" and "b", and empty bytes give no line. No line is ever empty, so
    // LineRules may call back() on each.
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t lineFeed = bytes.find('\n', start);
        size_t end = lineFeed == std::string::npos ? bytes.size() : lineFeed + 1;
        lines.push_back(bytes.substr(start, end - start));
        start = end;
    }
    return lines;
}

// The process id of a whole record line; 0 when the line is none.
unsigned long ProcessOf(std::string_view line) {
    if (!StartsWithRecordStamp(line) || line.size() < 2 || line.compare(line.size() - 2, 2, "\r\n") != 0) return 0;
    unsigned long id = 0;
    // In "2013/11/02 17:30:00.000 4242 ..." the spaces are at 10 and 23, so the id starts at 24
    // and the digits give 4242.
    size_t at = line.find(' ', line.find(' ') + 1) + 1;  // after the date and the time
    for (; at < line.size() && line[at] >= '0' && line[at] <= '9'; ++at) {
        id = id * 10 + static_cast<unsigned long>(line[at] - '0');
    }
    return id;
}

// A line that a power cut left of records not yet stored, once mended:
// nothing but NUL bytes before its CR LF.
bool IsLineOfZeros(const std::string& line) {
    // For two NULs and CR LF the size is 4 and the first other byte is at 2, which is 4 - 2. A
    // bare CR LF does not count, as it holds no NUL.
    return line.size() > 2 && line.compare(line.size() - 2, 2, "\r\n") == 0 &&
           line.find_first_not_of('\0') == line.size() - 2;
}

}  // namespace

void PrintTo(const StopPath& path, std::ostream* out) { *out << path.name; }

// `command` serves twice in RunVariant: as the first argument and, with "-faults" added, as the
// name of the program started.
std::vector<StopPath> WritingPaths() {
    return {
        {"RecordsIntoANewLog", "qormodule", {"-version"}, StartingLog::None},
        {"RecordsAfterWholeRecords", "qormodule", {"-path"}, StartingLog::Whole},
        {"RotatesTheLog", "qormodule", {"-version"}, StartingLog::OverLimit},
        {"AfterATornTail", "qormodule", {"-path"}, StartingLog::TornTail},
        {"AfterAForeignLastLine", "qormodule", {"-path"}, StartingLog::ForeignTail},
        {"LaunchesIntoANewLog", "qorgroups", {"add", "-cg", "GRP1", "-notest"}, StartingLog::None},
    };
}

// Cuts after the third space, the one behind the process id, so that records of different runs can
// be compared without their time and id.
std::string RecordBody(const std::string& line) {
    size_t idEnd = line.find(' ', line.find(' ', line.find(' ') + 1) + 1);
    return idEnd == std::string::npos ? line : line.substr(idEnd + 1);
}

// Order and repeats are kept, so a record written twice appears twice in the result.
std::vector<std::string> RecordBodiesOf(const std::string& bytes, unsigned long processId) {
    std::vector<std::string> bodies;
    for (const std::string& line : LinesOf(bytes)) {
        if (ProcessOf(line) == processId) bodies.push_back(RecordBody(line));
    }
    return bodies;
}

// Without a buffer GetEnvironmentVariableA returns the size it would need, and 0 for an unset
// variable, so the variable's presence counts and not its value.
std::vector<bool> StopPoints(const std::vector<std::string>& order, size_t loopEnds, size_t loopStride) {
    // QORTEST_STOPS_EVERY_CALL set: no call is left out (to measure what
    // the sampling saves).
    if (GetEnvironmentVariableA("QORTEST_STOPS_EVERY_CALL", nullptr, 0) > 0) {
        return std::vector<bool>(order.size(), true);
    }
    return SampledCalls(order, loopEnds, loopStride);
}

std::vector<bool> SampledStopPoints(const std::vector<bool>& points, const std::string& path) {
    return SeededSample(points, SampleStride(), SampleSeed(), path);
}

// Reads the same two settings as SampledStopPoints, so setting the printed values again takes the
// same sample.
std::string SampleDescription() {
    return "every " + std::to_string(SampleStride()) + ", seed " + std::to_string(SampleSeed());
}

// Two stops get the same key when their folders differ only in the time and process id of the
// stopped run's own records. Lines of other processes are hashed whole.
std::string StateKey(const FolderState& state, unsigned long process) {
    // The bytes are hashed line by line: a log can hold a megabyte.
    std::string key = state.hasTemporary ? "temporary copy" : "no temporary copy";
    key += state.hasLog ? ", log" : ", no log";
    key += state.hasBackup ? ", backup" : ", no backup";
    for (const std::string* bytes : {&state.log, &state.backup}) {
        size_t hash = 0;  // not the size: process ids differ in length
        size_t start = 0;
        while (start < bytes->size()) {
            size_t lineFeed = bytes->find('\n', start);
            size_t end = lineFeed == std::string::npos ? bytes->size() : lineFeed + 1;
            std::string_view line(bytes->data() + start, end - start);
            // The id starts at 24, so the space searched from there is the one after it: for the
            // id 4242 it is at 28, and 29 characters go.
            if (ProcessOf(line) == process) line.remove_prefix(line.find(' ', 24) + 1);  // the time and the id
            // The multiplication comes before the exclusive or, which makes the hash depend on the
            // order of the lines.
            hash = hash * 1000003 ^ std::hash<std::string_view>{}(line);
            start = end;
        }
        key += ' ' + std::to_string(hash);
    }
    return key;
}

// Every rule is counted but only the first 20 become failures, so one fault that shows at many
// stops does not flood the output.
void BrokenRules::Add(const std::string& where, const std::vector<std::string>& rules) {
    constexpr size_t kShown = 20;
    for (const std::string& rule : rules) {
        if (++count_ <= kShown) ADD_FAILURE() << where << ": " << rule;
    }
}

// The total is known only when the object goes, so it is reported here, and only from the 21st
// rule on. The 20 must match `kShown` in Add.
BrokenRules::~BrokenRules() {
    if (count_ > 20) ADD_FAILURE() << count_ << " broken rules in all, the first 20 shown";
}

std::string StopExplorationTest::OldBackupBytes() {
    return "2013/11/02 17:30:00.000 4242 ..\\..\\src\\old 1 the first record of the old backup\r\n"
           "2013/11/02 17:30:01.000 4242 ..\\..\\src\\old 2 the last record of the old backup\r\n";
}

std::string StopExplorationTest::TemporaryPath() const { return BackupPath() + ".tmp"; }

// The first name is the temporary copy's with one character more, so a cleanup that matched by the
// start of the name would be noticed by CheckKept.
std::vector<std::pair<std::string, std::string>> StopExplorationTest::ForeignFiles() const {
    return {{BackupPath() + ".tmp~", "someone's own copy, named like ours\r\n"},
            {AdapterDir() + "log\\notes.txt", "Notes of the administrator."}};
}

void StopExplorationTest::PrepareFolder() const {
    WriteFolder(FolderBefore());
}

// A missing log is left out of the set, not entered as empty, because WriteFolder deletes the
// paths it does not find there. The backup is there in every case, so a rotation has an old one to
// replace.
FileSet StopExplorationTest::FolderBefore() const {
    FileSet files;
    if (GetParam().log != StartingLog::None) files[FileKey(LogPath())] = StartingLogBytes();
    files[FileKey(BackupPath())] = OldBackupBytes();
    for (const auto& [path, bytes] : ForeignFiles()) files[FileKey(path)] = bytes;
    return files;
}

// Goes through the fixed list of paths and not through `files`, so that a temporary copy or log
// left by an earlier run is removed. An entry of `files` outside the list is not written.
void StopExplorationTest::WriteFolder(const FileSet& files) const {
    std::vector<std::string> paths{LogPath(), BackupPath(), TemporaryPath()};
    for (const auto& foreign : ForeignFiles()) paths.push_back(foreign.first);
    for (const std::string& path : paths) {
        auto file = files.find(FileKey(path));
        if (file == files.end()) {
            DeleteFileA(path.c_str());
        } else {
            WriteFileBytes(path, file->second);
        }
    }
}

FolderState StopExplorationTest::ReadFolder() const {
    FolderState state;
    state.hasLog = FileExists(LogPath());
    state.log = ReadFileBytes(LogPath());
    state.hasBackup = FileExists(BackupPath());
    state.backup = ReadFileBytes(BackupPath());
    state.hasTemporary = FileExists(TemporaryPath());
    return state;
}

// Returns the report and exit code without judging them, since a stopped run may well end with a
// failure. The process id is what later tells this run's records from others.
StopExplorationTest::VariantRun StopExplorationTest::RunVariant(const std::string& plan,
                                                                const std::string& operationsPath) const {
    const std::string reportPath = Root() + "\\fault-report";
    // A run stopped before it writes a report must not be credited with the previous one's.
    DeleteFileA(reportPath.c_str());
    Environment environment = CommandEnvironment();
    environment["QORTEST_FAULT_PLAN"] = plan;
    environment["QORTEST_FAULT_REPORT"] = reportPath;
    if (!operationsPath.empty()) environment["QORTEST_FAULT_OPS"] = operationsPath;
    // A stand-in java.exe that outlives a killed command must not hold the
    // log open while the next run's folder is put in place.
    environment.erase("QORTEST_JAVA_LOG");
    std::vector<std::string> all{GetParam().command};
    all.insert(all.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    RunningProgram program(ProgramPath(std::string(GetParam().command) + "-faults"), JoinCommandLine(all),
                           environment, Root(), kRunTimeLimitMs);
    VariantRun run;
    run.processId = GetProcessId(program.Process());
    run.exitCode = program.Wait().exitCode;
    run.report = ReadFileBytes(reportPath);
    return run;
}

// The folder is put in place first, so the recorded operations start from the files of
// FolderBefore. A failed ASSERT only leaves this function, with `run` partly filled, so a caller
// must check for a fatal failure before using it.
void StopExplorationTest::RecordRun(RecordedRun* run) const {
    PrepareFolder();
    const std::string operationsPath = Root() + "\\operations";
    const VariantRun recorded = RunVariant("record", operationsPath);
    ASSERT_EQ(recorded.exitCode, 0u);
    run->processId = recorded.processId;
    run->order = CallOrder(recorded.report);
    ASSERT_FALSE(run->order.empty()) << recorded.report;
    run->operations = ParseFileOperations(ReadFileBytes(operationsPath));
    ASSERT_FALSE(run->operations.empty());
}

bool StopExplorationTest::LockIsHeld() const {
    UniqueFile log(CreateFileA(LogPath().c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!log.valid()) return false;
    OVERLAPPED whole = {};
    // An exclusive lock on the whole range conflicts with any lock held through another handle,
    // and failing immediately keeps the test from waiting for its owner.
    if (!LockFileEx(log.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole)) {
        return true;
    }
    OVERLAPPED again = {};
    UnlockFileEx(log.get(), 0, MAXDWORD, MAXDWORD, &again);
    return false;
}

// Adds to `duplicates` and does not reset it, so the caller must start it at zero. `backups` lists
// the whole contents the backup may have.
std::vector<std::string> StopExplorationTest::CheckKept(const FolderState& state,
                                                        const std::vector<std::string>& backups,
                                                        size_t* duplicates) const {
    std::vector<std::string> broken;
    const std::string kept = KeptLogBytes();
    const bool inLog = StartsWith(state.log, kept);
    const bool inBackup = StartsWith(state.backup, kept);
    if (!inLog && !inBackup) {
        broken.push_back("records of before the run are in neither the log nor the backup (log " +
                         std::to_string(state.log.size()) + " bytes, backup " + std::to_string(state.backup.size()) +
                         ")");
    }
    // Finding the kept bytes in both files breaks no rule, as a stop between copying the log and
    // emptying it leaves that; it is only counted. Empty kept bytes fit any file and are not
    // counted.
    if (!kept.empty() && inLog && inBackup) ++*duplicates;
    if (!state.hasBackup || std::find(backups.begin(), backups.end(), state.backup) == backups.end()) {
        broken.push_back("the backup (" + std::to_string(state.backup.size()) +
                         " bytes) is neither the one before nor a whole copy of the log");
    }
    for (const auto& [path, bytes] : ForeignFiles()) {
        if (!FileExists(path) || ReadFileBytes(path) != bytes) broken.push_back("someone else's " + path + " changed");
    }
    return broken;
}

// Accepts whole records, the foreign line once it has been given its CR LF, and lines of zeros
// where the caller allows them.
std::vector<std::string> StopExplorationTest::LineRules(const std::string& bytes, bool zerosAllowed) const {
    std::vector<std::string> broken;
    for (const std::string& line : LinesOf(bytes)) {
        if (line.back() != '\n') {
            broken.push_back("a last line without its line end: \"" + line.substr(0, 80) + "\"");
        } else if (ProcessOf(line) == 0 && line != kForeignLine + "\r\n" && !(zerosAllowed && IsLineOfZeros(line))) {
            broken.push_back("a line that is no whole record: \"" + line.substr(0, 80) + "\" (" +
                             std::to_string(line.size()) + " bytes)");
        }
    }
    return broken;
}

std::vector<std::string> StopExplorationTest::RunFreshCommandAndCheck(const FolderState& before,
                                                                      unsigned long runProcess,
                                                                      bool zerosAllowed) const {
    std::vector<std::string> broken;
    RunningProgram program(ProgramPath("qormodule"), JoinCommandLine({"qormodule", "-version"}), CommandEnvironment(),
                           Root(), kRunTimeLimitMs);
    const unsigned long freshProcess = GetProcessId(program.Process());
    ProgramResult result = program.Wait();
    if (result.exitCode != 0 || result.out != AsCaptured(std::string(kSampleVersion) + "\n")) {
        broken.push_back("the next command ended with " + std::to_string(result.exitCode) + ", printing \"" +
                         result.out + "\" and \"" + result.err + "\"");
    }
    const FolderState after = ReadFolder();
    size_t duplicates = 0;
    // The next command may rotate the log itself, so the log as it stood before is as good a
    // backup as the old one.
    for (const std::string& rule : CheckKept(after, {before.backup, before.log}, &duplicates)) broken.push_back(rule);
    for (const std::string& bytes : {after.log, after.backup}) {
        for (const std::string& rule : LineRules(bytes, zerosAllowed)) broken.push_back(rule);
    }
    const std::vector<std::string> fresh = RecordBodiesOf(after.backup + after.log, freshProcess);
    // The comparison covers order and number, so a record lost, doubled or out of place breaks the
    // rule.
    if (fresh != freshBodies_) {
        broken.push_back("the next command's records are not its " + std::to_string(freshBodies_.size()) +
                         " records, each once (found " + std::to_string(fresh.size()) + ")");
    }
    // What of the stopped run was whole stays whole.
    std::vector<std::string> wholeBefore = RecordBodiesOf(before.backup + before.log, runProcess);
    std::vector<std::string> wholeAfter = RecordBodiesOf(after.backup + after.log, runProcess);
    for (const std::string& body : wholeBefore) {
        // Being found once is enough here: a rotation may have left the same record in both the
        // log and the backup.
        if (std::find(wholeAfter.begin(), wholeAfter.end(), body) == wholeAfter.end()) {
            broken.push_back("the stopped run's record \"" + body.substr(0, 60) + "\" went");
        }
    }
    if (LockIsHeld()) broken.push_back("the lock stays held after the next command");
    return broken;
}

// An empty set makes WriteFolder delete the log, so the command starts a new one and its records
// can be read from the log alone.
void StopExplorationTest::LearnFreshCommand() {
    // The fresh command on a log of its own: its records, to know them again.
    WriteFolder({});
    RunningProgram program(ProgramPath("qormodule"), JoinCommandLine({"qormodule", "-version"}), CommandEnvironment(),
                           Root(), kRunTimeLimitMs);
    const unsigned long process = GetProcessId(program.Process());
    ASSERT_EQ(program.Wait().exitCode, 0u);
    freshBodies_ = RecordBodiesOf(ReadLog(), process);
    // Were the list empty, a next command that recorded nothing would pass the comparison in
    // RunFreshCommandAndCheck.
    ASSERT_EQ(freshBodies_.size(), 2u) << ReadLog();
}

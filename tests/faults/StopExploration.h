// What the explorations of a stopped run share: the writing paths, the
// folder each run starts from, a run of a fault variant, the fresh command
// that comes after a stop, and the rules checked on what is left.
//
// Every run starts from the same folder: the log as the path needs it, an old
// backup of records of its own, and two files that no writer of ours made
// (someone's copy named like our temporary one, and a note), which must
// survive everything.
#pragma once

#include "FaultReport.h"
#include "PowerCutModel.h"
#include "SampleInstallation.h"
#include "StartingLogs.h"

#include <string>
#include <vector>

struct StopPath {
    const char* name;
    const char* command;
    std::vector<std::string> arguments;
    StartingLog log;
};

void PrintTo(const StopPath& path, std::ostream* out);

// The writing paths both explorations go through.
std::vector<StopPath> WritingPaths();

// A record without its time stamp and process id: where it comes from and
// what it says, equal between two runs of one path.
std::string RecordBody(const std::string& line);

// The records of one process in `bytes`, whole lines only, as RecordBody.
std::vector<std::string> RecordBodiesOf(const std::string& bytes, unsigned long processId);

// Which of the calls of a run, in the order they came, are stop points: all,
// but of a function that is a loop (LoopSampling.h: the rotation's copy loop)
// the first and the last `loopEnds` calls and every `loopStride`-th. With
// QORTEST_STOPS_EVERY_CALL set, every call.
std::vector<bool> StopPoints(const std::vector<std::string>& order, size_t loopEnds, size_t loopStride);

// Of the stop points, the ones this run stops at: all of them in the full
// tier, the everyday tier's sample otherwise (SampleSettings.h).
std::vector<bool> SampledStopPoints(const std::vector<bool>& points, const std::string& path);

// What a path's stops print of the sample they took.
std::string SampleDescription();

// The log folder's files as a run left them, and what a stop left of them.
struct FolderState {
    std::string log;
    bool hasLog = false;
    std::string backup;
    bool hasBackup = false;
    bool hasTemporary = false;
};

// What a fresh command reads of a state: the log and the backup, with the
// time and process id of `process`'s records left out (each stopped run has
// its own), and whether a temporary copy lies there (its bytes are never
// read: a rotation makes it anew). Two states with one key behave alike.
std::string StateKey(const FolderState& state, unsigned long process);

// Collects the broken rules of a path's stops, reporting the first ones in
// full and counting the rest.
class BrokenRules {
public:
    void Add(const std::string& where, const std::vector<std::string>& rules);
    ~BrokenRules();

private:
    size_t count_ = 0;
};

class StopExplorationTest : public SampleInstallation, public ::testing::WithParamInterface<StopPath> {
protected:
    // The log and backup every run starts from, and the part of the log a run
    // must keep (less a torn last line).
    std::string StartingLogBytes() const { return ::StartingLogBytes(GetParam().log); }
    std::string KeptLogBytes() const { return ::KeptLogBytes(GetParam().log); }
    static std::string OldBackupBytes();

    std::string TemporaryPath() const;
    // The files of someone else beside the log, with their bytes.
    std::vector<std::pair<std::string, std::string>> ForeignFiles() const;

    // Puts the folder as every run starts from it.
    void PrepareFolder() const;
    // The folder as the model sees it before the run.
    FileSet FolderBefore() const;
    // Writes a state the model built into the folder.
    void WriteFolder(const FileSet& files) const;
    FolderState ReadFolder() const;

    struct VariantRun {
        DWORD exitCode = 0;
        unsigned long processId = 0;
        std::string report;
    };
    // Runs the path's fault variant with a plan, on the folder as it is.
    VariantRun RunVariant(const std::string& plan, const std::string& operationsPath = "") const;

    // The run without a stop, from the folder every run starts from: its
    // process, its calls in order and its file operations.
    struct RecordedRun {
        unsigned long processId = 0;
        std::vector<std::string> order;
        std::vector<FileOperation> operations;
    };
    void RecordRun(RecordedRun* run) const;

    // Runs the fresh command once on a log of its own, to know its records.
    void LearnFreshCommand();

    // The fresh command that comes after a stop (qormodule -version, the
    // shipped program), on the folder as the stop left it, and the rules on
    // what it leaves: it ends with 0 and prints its value, nothing of before
    // is lost (CheckKept against `before`), every line of the log and the
    // backup is a whole record or someone else's line (or, after a power cut,
    // a line of the zeros it left, when `zerosAllowed`), its own records are
    // there once, every record of the stopped run `runProcess` that was whole
    // stays, and no lock stays held. One text per broken rule.
    std::vector<std::string> RunFreshCommandAndCheck(const FolderState& before, unsigned long runProcess,
                                                     bool zerosAllowed) const;

    // The rules on any state, before the fresh command: everything of before
    // the run is whole at the start of the log or of the backup, the backup
    // is one of `backups` (the one before, or a whole copy of the log), and
    // someone else's files are as they were. `duplicates` counts the states
    // whose old records are in both the log and the backup.
    std::vector<std::string> CheckKept(const FolderState& state, const std::vector<std::string>& backups,
                                       size_t* duplicates) const;

    // Every line of `bytes` is whole: a record, someone else's line, or, when
    // `zerosAllowed`, a line of zeros.
    std::vector<std::string> LineRules(const std::string& bytes, bool zerosAllowed) const;

    // Whether another process still holds the log's lock.
    bool LockIsHeld() const;

private:
    std::vector<std::string> freshBodies_;
};

// Each writing path cut off by a power cut after each of its calls. The run
// is made once, recording its file operations; the states a cut after call N
// can leave are built from them by the power cut model (PowerCutModel.h),
// with every choice for the last kChoiceWrites writes not yet flushed. On
// each state:
// - everything of before the run (all of it stored) is whole in the log or
//   the backup, and the backup is the old one or a whole copy of the log;
// - a fresh command runs on it, mends what the cut left at the log's end (a
//   tail of zeros, a record cut short), so that every record stays on a line
//   of its own, and keeps everything (RunFreshCommandAndCheck).
// Cuts only matter after calls that changed a file; the rotation's copy loop
// is sampled (StopPoints); a fresh command runs once for each state that
// differs in what it reads (StateKey).
#include "FileOperations.h"
#include "StopExploration.h"

#include <cstdio>
#include <set>

namespace {

// The last writes not flushed at a cut that take every choice; the ones
// before them are all kept, all lost or all zeros.
constexpr size_t kChoiceWrites = 4;
// The cuts inside the rotation's copy loop: after its first and last two
// writes and every 128th.
constexpr size_t kLoopEnds = 2;
constexpr size_t kLoopStride = 128;

class PowerCutExplorationTest : public StopExplorationTest {
protected:
    FolderState StateOf(const FileSet& files) const {
        FolderState state;
        auto log = files.find(FileKey(LogPath()));
        state.hasLog = log != files.end();
        if (state.hasLog) state.log = log->second;
        auto backup = files.find(FileKey(BackupPath()));
        state.hasBackup = backup != files.end();
        if (state.hasBackup) state.backup = backup->second;
        state.hasTemporary = files.count(FileKey(TemporaryPath())) != 0;
        return state;
    }
};

TEST_P(PowerCutExplorationTest, WhatACutLeavesTheNextCommandMends) {
    LearnFreshCommand();
    if (HasFatalFailure()) return;

    RecordedRun recorded;
    ASSERT_NO_FATAL_FAILURE(RecordRun(&recorded));
    const std::vector<std::string>& order = recorded.order;
    const std::vector<FileOperation>& operations = recorded.operations;
    const FileSet before = FolderBefore();

    // A cut after a call that changed no file leaves what the cut before it
    // left: the cuts worth building are before the first call and after each
    // call that made a file operation.
    std::set<long> changingCalls;
    for (const FileOperation& operation : operations) changingCalls.insert(operation.call);
    // Each cut inside the copy loop leaves the same kinds of states (a
    // temporary copy part written, none of it flushed, the log and the
    // backup as before), and each costs hundreds of combinations of choices.
    std::vector<bool> points = StopPoints(order, kLoopEnds, kLoopStride);
    for (size_t call = 0; call < points.size(); ++call) {
        points[call] = points[call] && changingCalls.count(static_cast<long>(call + 1)) != 0;
    }
    // The everyday tier samples further; the cut before the first call is
    // always built.
    points = SampledStopPoints(points, GetParam().name);
    std::vector<long> cuts{0};
    for (size_t call = 0; call < points.size(); ++call) {
        if (points[call]) cuts.push_back(static_cast<long>(call + 1));
    }

    BrokenRules broken;
    size_t states = 0;
    size_t duplicates = 0;
    size_t freshRuns = 0;
    std::set<std::string> statesRun;
    for (long cut : cuts) {
        const std::string where =
            "a cut after call " + std::to_string(cut) + (cut > 0 ? " (" + order[cut - 1] + ")" : std::string());
        states += ForEachStateAfterPowerCut(before, operations, cut, kChoiceWrites, [&](const FileSet& files) {
            const FolderState state = StateOf(files);
            broken.Add(where, CheckKept(state, {OldBackupBytes(), StartingLogBytes()}, &duplicates));
            if (!statesRun.insert(StateKey(state, recorded.processId)).second) return;
            ++freshRuns;
            WriteFolder(files);
            broken.Add(where + ", the next command", RunFreshCommandAndCheck(state, recorded.processId, true));
        });
    }
    std::printf("[ power cut] %s: %zu calls, %zu file operations, %zu cuts, %zu power-cut states, %zu states the "
                "next command ran on, %zu with duplicates (%s)\n",
                GetParam().name, order.size(), operations.size(), cuts.size(), states, freshRuns, duplicates,
                SampleDescription().c_str());
}

INSTANTIATE_TEST_SUITE_P(Paths, PowerCutExplorationTest, ::testing::ValuesIn(WritingPaths()),
                         [](const ::testing::TestParamInfo<StopPath>& info) { return std::string(info.param.name); });

}  // namespace

// Each writing path killed before each of its calls, as an administrator or a
// service stop ends a command: the process ends itself at call N
// (TerminateProcess: no destructor, no atexit function, no flush of the C
// runtime's buffers). On what the kill left:
// - every record written whole before the kill is whole, once, in the log or
//   the backup, and everything of before the run is kept; a rotation killed
//   between its move and its emptying leaves the old records in both, which
//   is counted and printed as duplicates, not failed;
// - the backup is the old one or a whole copy of the log;
// - no lock stays held, and someone else's files beside the log are as they
//   were;
// - a fresh command runs on it, writes its records whole, keeps everything
//   (StopExplorationTest::RunFreshCommandAndCheck).
// The rotation's copy loop is sampled (StopPoints); a fresh command runs once
// for each state that differs in what it reads (StateKey).
#include "FaultPlan.h"
#include "FileOperations.h"
#include "RecordFormat.h"
#include "StopExploration.h"

#include <cstdio>
#include <set>

namespace {

class KillExplorationTest : public StopExplorationTest {};

TEST_P(KillExplorationTest, WhatAKillLeavesTheNextCommandGoesOnFrom) {
    LearnFreshCommand();
    if (HasFatalFailure()) return;

    // The run without a stop: its calls, and the call that wrote each record.
    RecordedRun recorded;
    ASSERT_NO_FATAL_FAILURE(RecordRun(&recorded));
    const std::vector<std::string>& order = recorded.order;
    std::vector<std::pair<long, std::string>> recordWrites;
    for (const FileOperation& operation : recorded.operations) {
        if (operation.kind == FileOperation::Kind::Write && StartsWithRecordStamp(operation.data) &&
            operation.data.size() > 2 && operation.data.compare(operation.data.size() - 2, 2, "\r\n") == 0) {
            recordWrites.emplace_back(operation.call, RecordBody(operation.data));
        }
    }
    ASSERT_FALSE(recordWrites.empty());

    // As the 32-bit sweep samples the copy loop; the everyday tier samples
    // further.
    const std::vector<bool> points = SampledStopPoints(StopPoints(order, 16, 64), GetParam().name);
    BrokenRules broken;
    size_t killPoints = 0;
    size_t freshRuns = 0;
    size_t duplicates = 0;
    std::set<std::string> statesRun;
    for (size_t call = 1; call <= order.size(); ++call) {
        if (!points[call - 1]) continue;
        ++killPoints;
        const std::string where = "kill:" + std::to_string(call) + " (" + order[call - 1] + ")";
        PrepareFolder();
        const VariantRun killed = RunVariant("kill:" + std::to_string(call));
        std::vector<std::string> rules;
        if (killed.exitCode != kKilledExitCode) {
            rules.push_back("the kill never came: the run ended with " + std::to_string(killed.exitCode));
        }
        if (LockIsHeld()) rules.push_back("the lock stays held after the kill");
        const FolderState state = ReadFolder();
        for (const std::string& rule : CheckKept(state, {OldBackupBytes(), StartingLogBytes()}, &duplicates)) {
            rules.push_back(rule);
        }
        // Until the run has written, the log may still end as it began.
        if (state.log != StartingLogBytes()) {
            for (const std::string& rule : LineRules(state.log, false)) rules.push_back(rule);
        }
        std::vector<std::string> written;
        for (const auto& [writtenBy, body] : recordWrites) {
            if (writtenBy < static_cast<long>(call)) written.push_back(body);
        }
        if (RecordBodiesOf(state.backup + state.log, killed.processId) != written) {
            rules.push_back("the " + std::to_string(written.size()) +
                            " records written before the kill are not each there once, whole");
        }
        broken.Add(where, rules);
        if (statesRun.insert(StateKey(state, killed.processId)).second) {
            ++freshRuns;
            broken.Add(where + ", the next command", RunFreshCommandAndCheck(state, killed.processId, false));
        }
    }
    std::printf("[ kill     ] %s: %zu calls, %zu kill points, %zu states the next command ran on, %zu with "
                "duplicates (%s)\n",
                GetParam().name, order.size(), killPoints, freshRuns, duplicates, SampleDescription().c_str());
}

INSTANTIATE_TEST_SUITE_P(Paths, KillExplorationTest, ::testing::ValuesIn(WritingPaths()),
                         [](const ::testing::TestParamInfo<StopPath>& info) { return std::string(info.param.name); });

}  // namespace

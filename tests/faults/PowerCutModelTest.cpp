// The power cut model on small hand-made runs: which states a cut after a
// given call can leave, and that a flush, a move and a new end are honoured.
#include "PowerCutModel.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using Kind = FileOperation::Kind;

// `call` places the operation in the run: one whose call is greater than the case's cut is dropped
// before any state is built. The handle given here is what later writes, flushes and new ends must
// repeat to reach this file. Without `truncates`, a file already there keeps its bytes.
FileOperation Create(long call, unsigned long long handle, const std::string& path, bool truncates = false) {
    FileOperation operation;
    operation.kind = Kind::Create;
    operation.call = call;
    operation.handle = handle;
    operation.path = path;
    operation.truncates = truncates;
    return operation;
}

// Whether zeros are possible follows from `offset` plus the data's length. "new\n" at 4 ends at 8,
// beyond the 4 bytes of "old\n", so zeros may stand in its place; "ab" at 0 ends at 2, inside
// "xyz", so it is kept or lost.
FileOperation Write(long call, unsigned long long handle, unsigned long long offset, const std::string& data) {
    FileOperation operation;
    operation.kind = Kind::Write;
    operation.call = call;
    operation.handle = handle;
    operation.offset = offset;
    operation.data = data;
    return operation;
}

// For a flush, a close or a new end, which name their file by handle and not by path. The model
// reads `offset` for SetEnd alone, where 0 empties the file.
FileOperation OnHandle(Kind kind, long call, unsigned long long handle, unsigned long long offset = 0) {
    FileOperation operation;
    operation.kind = kind;
    operation.call = call;
    operation.handle = handle;
    operation.offset = offset;
    return operation;
}

// The model moves the name and not the bytes, so a write made earlier through a handle keeps its
// choices under the new name. A file that already had the name `to` is replaced.
FileOperation Move(long call, const std::string& from, const std::string& to) {
    FileOperation operation;
    operation.kind = Kind::Move;
    operation.call = call;
    operation.path = from;
    operation.newPath = to;
    return operation;
}

FileOperation Delete(long call, const std::string& path) {
    FileOperation operation;
    operation.kind = Kind::Delete;
    operation.call = call;
    operation.path = path;
    return operation;
}

// Built by count, because a string made from the literal "\0" would end at its first character and
// be empty.
const std::string kZero(1, '\0');

// The paths in `before` and `states` must be in lower case: the model takes those of `before` as
// they stand and puts only the operations' paths in lower case, which is why "LOG" reaches "log"
// in the first case.
struct ModelCase {
    const char* name;
    FileSet before;
    std::vector<FileOperation> operations;
    long cut;
    size_t choiceWrites;
    std::set<FileSet> states;
};

// GoogleTest finds this by the argument's type and shows the case's name in its messages in place
// of the raw bytes of the structure.
void PrintTo(const ModelCase& modelCase, std::ostream* out) { *out << modelCase.name; }

class PowerCutModelTest : public ::testing::TestWithParam<ModelCase> {};

// Comparing whole sets fails a case both for a state the model misses and for one it should not
// build.
TEST_P(PowerCutModelTest, BuildsExactlyTheStatesACutCanLeave) {
    const ModelCase& modelCase = GetParam();
    std::set<FileSet> states;
    size_t count = ForEachStateAfterPowerCut(modelCase.before, modelCase.operations, modelCase.cut,
                                             modelCase.choiceWrites, [&](const FileSet& files) {
                                                 // The set would swallow a repeated state unnoticed,
                                                 // so the result of the insertion is checked at each
                                                 // visit.
                                                 EXPECT_TRUE(states.insert(files).second) << "a state twice";
                                             });
    EXPECT_EQ(states, modelCase.states);
    EXPECT_EQ(count, states.size());
}

// In the last case three writes are unflushed and one is chosen, so 3 x 3 = 9 combinations are
// tried. Losing or zeroing the first two gives the same bytes once the third is kept ("\0\0c") or
// zeroed (three zeros), which leaves 7 states. The lambda makes the case names part of the test
// names, so they must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Runs, PowerCutModelTest,
    ::testing::Values(
        ModelCase{"AnAppendNotFlushedIsKeptLostOrZeros",
                  {{"log", "old\n"}},
                  {Create(1, 7, "LOG"), Write(2, 7, 4, "new\n")},
                  2,
                  4,
                  {{{"log", "old\nnew\n"}}, {{"log", "old\n"}}, {{"log", "old\n" + std::string(4, '\0')}}}},
        ModelCase{"NothingAfterTheCutCounts",
                  {{"log", "old\n"}},
                  {Create(1, 7, "log"), Write(2, 7, 4, "new\n")},
                  1,
                  4,
                  {{{"log", "old\n"}}}},
        ModelCase{"AFlushedWriteIsKept",
                  {},
                  {Create(1, 7, "tmp", true), Write(2, 7, 0, "copy"), OnHandle(Kind::Flush, 3, 7)},
                  3,
                  4,
                  {{{"tmp", "copy"}}}},
        ModelCase{"AFlushOfAnotherFileKeepsNothing",
                  {},
                  {Create(1, 7, "a"), Create(2, 8, "b"), Write(3, 7, 0, "x"), OnHandle(Kind::Flush, 4, 8)},
                  4,
                  4,
                  {{{"a", "x"}, {"b", ""}}, {{"a", ""}, {"b", ""}}, {{"a", kZero}, {"b", ""}}}},
        ModelCase{"AnOverwriteLeavesNoZeros",
                  {{"log", "xyz"}},
                  {Create(1, 7, "log"), Write(2, 7, 0, "ab")},
                  2,
                  4,
                  {{{"log", "abz"}}, {{"log", "xyz"}}}},
        ModelCase{"AFlushedCopyMovedOverTheBackupIsWhole",
                  {{"bak", "old"}},
                  {Create(1, 7, "tmp", true), Write(2, 7, 0, "new"), OnHandle(Kind::Flush, 3, 7),
                   OnHandle(Kind::Close, 4, 7), Move(5, "tmp", "bak")},
                  5,
                  4,
                  {{{"bak", "new"}}}},
        ModelCase{"ACopyMovedWithoutAFlushCanLeaveZerosAsTheBackup",
                  {{"bak", "old"}},
                  {Create(1, 7, "tmp", true), Write(2, 7, 0, "new"), OnHandle(Kind::Close, 3, 7),
                   Move(4, "tmp", "bak")},
                  4,
                  4,
                  {{{"bak", "new"}}, {{"bak", ""}}, {{"bak", std::string(3, '\0')}}}},
        ModelCase{"ANewEndSurvivesAndWhatFollowsIsChosen",
                  {{"log", "hello"}},
                  {Create(1, 7, "log"), OnHandle(Kind::SetEnd, 2, 7, 0), Write(3, 7, 0, "x")},
                  3,
                  4,
                  {{{"log", "x"}}, {{"log", ""}}, {{"log", kZero}}}},
        ModelCase{"AnEmptyingFileIsMadeOnceTruncated",
                  {{"tmp", "left over"}},
                  {Create(1, 7, "tmp", true)},
                  1,
                  4,
                  {{{"tmp", ""}}}},
        ModelCase{"ADeletedFileIsGone",
                  {{"tmp", "left over"}, {"other", "kept"}},
                  {Delete(1, "tmp")},
                  1,
                  4,
                  {{{"other", "kept"}}}},
        ModelCase{"WritesToAHandleOfNoFileChangeNothing",
                  {{"log", "a"}},
                  {Write(1, 99, 0, "console")},
                  1,
                  4,
                  {{{"log", "a"}}}},
        // Two writes before the last one: both kept, both lost or both
        // zeros; the last one each way.
        ModelCase{"BeyondTheBoundTheEarlierWritesGoTogether",
                  {},
                  {Create(1, 7, "f"), Write(2, 7, 0, "a"), Write(3, 7, 1, "b"), Write(4, 7, 2, "c")},
                  4,
                  1,
                  {{{"f", "abc"}},
                   {{"f", "ab"}},
                   {{"f", std::string("ab") + kZero}},
                   {{"f", std::string(2, '\0') + "c"}},
                   {{"f", ""}},
                   {{"f", std::string(3, '\0')}},
                   {{"f", std::string(2, '\0')}}}}),
    [](const ::testing::TestParamInfo<ModelCase>& info) { return std::string(info.param.name); });

}  // namespace

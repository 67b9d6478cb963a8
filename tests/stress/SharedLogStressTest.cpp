#include "ConcurrentWriters.h"
#include "LogSizeLimit.h"
#include "SampleInstallation.h"

#include <gtest/gtest.h>

namespace {

constexpr ConcurrentWriters kSixteenWriters{16, 110, 2000};
// Each rotation lets the log grow to the limit and one record more; written
// bytes beyond three times that force a third rotation at least.
static_assert(static_cast<long long>(kSixteenWriters.writers) * kSixteenWriters.recordsPerWriter *
                      (kSixteenWriters.messageSize + 2) >
                  3LL * (kLogSizeLimit + kSixteenWriters.messageSize + 100),
              "too few bytes for three rotations");

using SharedLogStressTest = SampleInstallation;

TEST_F(SharedLogStressTest, SixteenWritersThroughThreeRotations) {
    RunWritersAndCheckTheLog(kSixteenWriters, Root(), LogPath());
}

// Four writers at a time, enough for two rotations after the last ending.
// Records shorter than the copy buffer, so that log_writer pauses in each.
constexpr ConcurrentWriters kFourPausingWriters{4, 640, 1000};
static_assert(static_cast<long long>(kFourPausingWriters.writers) * kFourPausingWriters.recordsPerWriter *
                      (kFourPausingWriters.messageSize + 2) >
                  2LL * (kLogSizeLimit + kFourPausingWriters.messageSize + 100),
              "too few bytes for two rotations");

// Writers ended at any moment, in the middle of a record or of a rotation:
// no later record is glued onto what one left, the backup is only ever a
// whole copy, and nothing written before an ending is lost.
TEST_F(SharedLogStressTest, WritersEndedAtRandomMomentsLeaveOnlyWholeRecords) {
    RunWritersEndingSomeAndCheckTheLog(kFourPausingWriters, WriterEndings{10, 5}, Root(), LogPath());
}

}  // namespace

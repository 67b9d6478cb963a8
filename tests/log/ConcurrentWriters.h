// Many log_writer processes released at once against one sample installation,
// and the checks that the log stayed whole through its rotations.
#pragma once

#include <string>

struct ConcurrentWriters {
    int writers;
    int recordsPerWriter;
    int messageSize;
};

// Starts the writers with `root` as their folder, releases them together and
// waits for all. Then, in backup and log: every record whole, ended by CRLF
// and broken into by no other; since the oldest record kept, every writer's
// records all there in the order written (none lost between a copy and the
// emptying); an older backup replaced; each crossing of the limit rotated
// exactly once (without its last record, a file is within the limit).
void RunWritersAndCheckTheLog(const ConcurrentWriters& run, const std::string& root, const std::string& logPath);

// How often all running writers are ended at once (TerminateProcess), as a
// killed session would end them: at random moments, and while a rotation
// copies the log (once a backup exists).
struct WriterEndings {
    int atRandomMoments;
    int duringRotations;
};

// The same run with pausing writers (see log_writer), so that endings fall in
// the middle of records and of rotation copies; after each ending as many new
// writers start. Right after each ending, backup and log hold only whole
// records but for the line torn just then; at the end, the same checks as
// above, the writers ended kept up to where they were ended.
void RunWritersEndingSomeAndCheckTheLog(const ConcurrentWriters& run, const WriterEndings& endings,
                                        const std::string& root, const std::string& logPath);

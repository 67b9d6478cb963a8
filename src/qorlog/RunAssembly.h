// The records of the log put back together as runs: one run is one command
// from its start record to its end record, all records of one process id.
//
// Within a run the record texts repeat: the adapter launch records the
// java.exe line it runs with the start text and the class's exit code with
// the end text. A run's records come in this order:
//   start ("qor0100 ... Parameter=<the command's arguments>")
//   [launch ("qor0100 ... Parameter=java.exe ...") then the class's code ("qor0101 ...")]
//   errors, each a message with its id
//   end ("qor0101 ... Return code=<exit code>")
// A start text is the launch only when it follows the run's start with no
// launch between, from the same source, and runs java.exe; any other start
// text begins a new run, and a run of that process without its end stays so:
// the process was ended from outside, and its id used again.
//
// Records whose start lies in a file that is gone (an emptied or missing
// backup) form a run without a start record: its codes are read as they come,
// the last one being the exit code and one before it the class's.
#pragma once

#include "RecordParser.h"

#include <windows.h>

#include <string_view>
#include <unordered_map>
#include <vector>

enum class ClassState { NotStarted, Started, Ended };

struct Run {
    DWORD processId = 0;
    bool hasStart = false;
    std::string_view sourceFile;   // the start record's source
    std::string_view commandLine;  // the start record's parameter text, as recorded
    std::string_view firstStamp;   // the run's first record: its start record where it has one
    SYSTEMTIME firstTime = {};
    std::string_view lastStamp;  // its last record: the end record where it has one
    SYSTEMTIME lastTime = {};
    bool hasEnd = false;
    int exitCode = 0;
    ClassState classState = ClassState::NotStarted;
    bool hasClassCode = false;  // the class ran and its code was recorded
    int classCode = 0;
    std::vector<std::string_view> errorIds;  // each id once, in the order first seen
    // Another run of the same process id follows: this process is gone.
    bool idUsedAgain = false;

    // Internal to the assembly: a code of a run without a start, not yet
    // known to be the exit code or the class's.
    bool hasPendingCode = false;
    int pendingCode = 0;
};

class RunAssembler {
public:
    void Add(const ParsedRecord& record);
    // The runs in the order of their first records; ends the assembly.
    std::vector<Run> Finish();

private:
    Run& StartRun(const ParsedRecord& record, bool hasStart);
    void Close(Run& run);

    std::vector<Run> runs_;
    std::unordered_map<DWORD, size_t> openRuns_;  // process id to the index of its open run
};

// "qor" and four digits, the id every message begins with; empty for a text
// without one.
std::string_view MessageId(std::string_view message);

// The number after the end text, when it is all of the rest of the message.
bool ParseReturnCode(std::string_view message, int* code);

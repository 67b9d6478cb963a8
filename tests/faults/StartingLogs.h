// What a run of the sweep or of the explorations finds in the log folder
// before it starts, and what it must keep of it.
#pragma once

#include <string>

enum class StartingLog {
    None,         // no log yet: the run makes it
    Whole,        // whole records
    OverLimit,    // one byte over the limit: the run rotates it
    TornTail,     // a record cut short by a writer that was ended
    ForeignTail,  // someone else's last line, without its line end
};

// Someone else's last line, as the log ends with it (ForeignTail).
extern const std::string kForeignLine;

// The log's bytes before the run.
std::string StartingLogBytes(StartingLog log);

// What a run must keep of them: all, but a torn last record, which it may
// cut off.
std::string KeptLogBytes(StartingLog log);

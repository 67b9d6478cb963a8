// One line per run, for the administrator who reads the log after a failure:
//   <start date and time> <duration> pid=<id> <outcome> cmd=<command line as recorded>
// The outcome is "exit=<code>", or "no-end" and whether the process is
// "still-running", "not-running" or in a "state-unknown"; then "class=<code>"
// where an adapter class was started ("class=none" when it recorded no code),
// and "errors=<ids>" with the ids of the run's error messages. A run whose
// start record is gone reads "no-start" before its outcome, its first record's
// time as its start and nothing after "cmd=". The duration runs to the end
// record, or reads ">=" and runs to the last record of a run without an end.
#pragma once

#include "ProcessState.h"
#include "RunAssembly.h"

#include <string>

std::string RunLine(const Run& run, ProcessState state);

// A run the administrator looks at first: its code was not 0, or it never ended.
bool RunFailed(const Run& run);

// The time from `from` to `to` as seconds and milliseconds, "12.345s"; "?s"
// when either is no real date.
std::string Duration(const SYSTEMTIME& from, const SYSTEMTIME& to);

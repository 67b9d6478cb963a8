// Whether the process of a run without an end record is still at work: a
// process with that id that was created no later than the run's first record.
// A process created after it only took over the id.
#pragma once

#include <windows.h>

enum class ProcessState { Running, Gone, Unknown };

// `since` is the local time of the run's first record, to the millisecond.
using ProcessProbe = ProcessState (*)(DWORD processId, const SYSTEMTIME& since);

ProcessState ProbeProcess(DWORD processId, const SYSTEMTIME& since);

// One run of a program for the benchmarks: started from its command line with
// every standard handle on NUL (a console would add its own cost, different
// for each program's amount of text), and waited for.
#pragma once

#include <windows.h>

#include <string>

struct ProgramRun {
    double seconds = 0;      // from CreateProcess to the program's end
    double cpuSeconds = 0;   // of them on a processor, in user and kernel mode: less moved by a busy machine
    DWORD exitCode = 0;
    SIZE_T peakPrivate = 0;     // the most private memory it held at once
    SIZE_T peakWorkingSet = 0;  // the most memory it had resident at once
};

// False, with a message on standard error, when the program cannot be started.
// With `readMemoryWhileRunning`, the memory counters are read every few
// milliseconds while the program runs (Wine answers them from the running
// Unix process and with zeros once it has gone), which costs the run some
// processor time; without, they are read once, at its end (as Windows keeps
// them), and may be zero under Wine. Zero counters mean "not measured".
bool RunToEnd(HANDLE nul, const std::string& commandLine, ProgramRun* run, bool readMemoryWhileRunning = false);

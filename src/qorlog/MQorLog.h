// qorlog: the shared command log read back as runs, oldest first. It only
// reads: it writes no record of its own, so it does not run in the commands'
// frame, which records every run.
#pragma once

#include "LogPair.h"
#include "ProcessState.h"

// The process check and the pause between the two files are parameters, so
// that tests can answer for a process and rotate the log mid-read.
int RunQorLog(int argc, char** argv, ProcessProbe probe = &ProbeProcess, BetweenReads between = nullptr);

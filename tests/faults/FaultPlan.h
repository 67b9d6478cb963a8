// The fault a run of a fault variant is to meet, and what the run met.
//
// The plan comes from the environment variable QORTEST_FAULT_PLAN:
//   "count"    every hooked call goes through; only the calls are counted;
//   "fail:N"   the Nth hooked call fails, as the real call reports a failure
//              (its error value, its GetLastError code);
//   "short:N"  the Nth ReadFile or WriteFile transfers only part of what it
//              was asked for and reports success, as on a full disk;
//   "kill:N"   the process ends itself just before the Nth hooked call, as a
//              kill ends it: TerminateProcess, so no destructor, no atexit
//              function and no flush of the C runtime's buffers runs; its
//              exit code is kKilledExitCode and it writes no report;
//   "record"   as "count", and every file operation goes to the file
//              QORTEST_FAULT_OPS names (FileOperationLog.h).
// After the run the report goes to the file QORTEST_FAULT_REPORT names:
//   "calls <all hooked calls>", "transfers <ReadFile and WriteFile calls>",
//   "injected <the function that met the fault>" (when one did), one
//   "call <function> <count>" line per function called, then "order" and the
//   functions of the hooked calls in the order they came, then "sites" and,
//   in the same order, where each call came from: the address the hooked
//   function returns to, as an offset in the program's image (hexadecimal).
#pragma once

// The exit code of a run that the plan "kill:N" ended.
inline constexpr unsigned long kKilledExitCode = 0xDEAD;

// Reads the plan and points this program's imports at the hooks. Called
// first in main, so that the count starts with the command itself.
void ArmFaultPlan();

// Stops counting and writes the report.
void ReportFaultPlan();

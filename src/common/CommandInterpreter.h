// Running a command line through the command interpreter as the C runtime's
// system() does ("/c", waiting for it, its exit code, -1 when it cannot be
// started), but always the system folder's cmd.exe, by its full path, with the
// switches an elevated caller needs:
// - not COMSPEC's program: in an elevated run the environment comes from the
//   user's own profile, which any process of the user may change, and the
//   line is quoted for cmd.exe's rules alone; a bare "cmd.exe" would be
//   looked for in the current folder first;
// - "/d": the interpreter skips the AutoRun commands of the registry, which
//   any process of the user may set and which would run elevated with us;
// - "/v:off": no delayed expansion, so "!NAME!" in an argument stays as typed;
// - NoDefaultCurrentDirectoryInExePath in its environment: a bare program
//   name such as java.exe is not looked for in the current folder first, so
//   a java.exe planted there does not run elevated.
#pragma once

#include <string>

// The interpreter's own command line: its program, quoted, then the switches
// and the line to run.
std::string InterpreterCommandLine(const std::string& interpreter, const std::string& line);

// The system folder's cmd.exe by its full path; empty when the folder is
// unknown.
std::string SystemInterpreter();

// Starts `interpreter` on `commandLine` with the switches and the environment
// above and waits: its exit code, or -1 when it could not be started. Tests
// name an interpreter of their own here.
int RunThroughInterpreter(const char* commandLine, const std::string& interpreter);

// The same with SystemInterpreter(): the command runner of the launch.
int RunThroughInterpreter(const char* commandLine);

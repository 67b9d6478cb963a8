// Running a command line through the command interpreter, as the C runtime's
// system() does (COMSPEC's program with "/c", waiting for it, its exit code,
// -1 when no interpreter starts), with the switches an elevated caller needs:
// - "/d": the interpreter skips the AutoRun commands of the registry, which
//   any process of the user may set and which would run elevated with us;
// - "/v:off": no delayed expansion, so "!NAME!" in an argument stays as typed;
// - NoDefaultCurrentDirectoryInExePath in its environment: a bare program
//   name such as java.exe is not looked for in the current folder first, so
//   a java.exe planted there does not run elevated.
#pragma once

#include <optional>
#include <string>

// The interpreter's own command line: its program, quoted, then the switches
// and the line to run.
std::string InterpreterCommandLine(const std::string& interpreter, const std::string& line);

// Starts `interpreter` on `line` and waits: its exit code, or nothing when it
// could not be started.
std::optional<int> RunInterpreter(const std::string& interpreter, const std::string& line);

// COMSPEC's program, or the system folder's cmd.exe when COMSPEC is unset or
// its program cannot be started; -1 when neither starts.
int RunThroughInterpreter(const char* commandLine);

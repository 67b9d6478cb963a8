// Runs a built program as a user would: an exact command line (argument 0
// included), an exact environment, standard output and error captured.
#pragma once

#include "Win32Owners.h"

#include <windows.h>

#include <map>
#include <string>
#include <vector>

struct CaseInsensitiveLess {
    bool operator()(const std::string& left, const std::string& right) const {
        return _stricmp(left.c_str(), right.c_str()) < 0;
    }
};
// Variable names compare as Windows compares them.
using Environment = std::map<std::string, std::string, CaseInsensitiveLess>;

// The test program's own environment, to start from.
Environment CurrentEnvironment();
// An environment block as Windows keeps it: "NAME=value" strings, each ended
// by a NUL.
Environment ParseEnvironmentBlock(const std::string& block);

struct ProgramResult {
    DWORD exitCode = 0;
    std::string out;  // standard output, bytes as written
    std::string err;  // standard error, bytes as written
};

// Arguments joined into one command line by the Windows rules, each quoted
// only where it needs quotes.
std::string JoinCommandLine(const std::vector<std::string>& arguments);

// How long a program may run before the runner ends it: far beyond what any
// program of the tests needs, even under Wine on a loaded machine.
inline constexpr DWORD kProgramTimeLimitMs = 120000;

// A program started and not yet waited for, so that several run at once.
// A program that outlives its time limit is ended (it alone, by its own
// handle): a test fails instead of stalling the whole run.
//
// Standard output goes to a temporary file of the runner's own, or, where
// `outputPath` names one, to that file, made anew and kept after the run, as
// a redirection of a shell does.
class RunningProgram {
public:
    RunningProgram(const std::string& program, const std::string& commandLine, const Environment& environment,
                   const std::string& workingDirectory = "", DWORD timeLimitMs = kProgramTimeLimitMs,
                   const std::string& outputPath = "");
    // A wide command line, as a caller of CreateProcessW hands it over: the
    // program sees characters that its ANSI code page may not hold.
    RunningProgram(const std::string& program, const std::wstring& commandLine, const Environment& environment,
                   const std::string& workingDirectory = "", DWORD timeLimitMs = kProgramTimeLimitMs,
                   const std::string& outputPath = "");
    RunningProgram(RunningProgram&&) = default;
    // Waits for the program as Wait() does, but ends it without a word when
    // it is over its time.
    ~RunningProgram();

    // Throws std::runtime_error naming the program and its command line when
    // the program had to be ended.
    ProgramResult Wait();
    HANDLE Process() const { return process_.get(); }

private:
    // True when the program ended by itself within its time limit; otherwise
    // it is ended now.
    bool AwaitEnd();

    UniqueHandle process_;
    std::string program_;
    std::string commandLine_;
    DWORD timeLimitMs_;
    std::string outPath_;
    bool outputKept_;
    std::string errPath_;
};

// Starts a program and waits for it, within the default time limit.
ProgramResult RunProgram(const std::string& program, const std::string& commandLine, const Environment& environment,
                         const std::string& workingDirectory = "");
ProgramResult RunProgram(const std::string& program, const std::wstring& commandLine, const Environment& environment,
                         const std::string& workingDirectory = "");

// Starting an adapter class: the launch line is recorded, run through the
// command interpreter, and its result recorded and returned.
#pragma once

#include "CommandInterpreter.h"
#include "LaunchLine.h"

#include <string>

// Runs a command line through the command interpreter and waits: its exit
// code, or -1 when no interpreter could be started.
using CommandRunner = int (*)(const char* commandLine);

// Both installations the launch line names, looked up in this order: the
// adapter directory first, so a host with neither reports the recovery manager.
struct InstallationDirectories {
    std::string adapterDir;
    std::string moduleDir;
};

// Looks both up; a folder that the command interpreter would not pass on
// intact is an unexpected registry result, raised from `sourceFile`.
InstallationDirectories LookUpInstallationDirectories(const char* sourceFile);

// The adapter's archive inside the adapter directory.
std::string AdapterClassPath(const InstallationDirectories& directories);

// The storage module's properties file that the copy-group class is given.
std::string ModulePropertiesPath(const std::string& moduleDir);

// Records the whole launch line, runs it and records the result; raises the
// unexpected error when no interpreter could be started. A line longer than
// the interpreter takes is a wrong command line: `usage` is printed and
// nothing is recorded or started.
int RunLaunchLine(const char* sourceFile, const char* usage, const std::string& launchLine,
                  CommandRunner run = &RunThroughInterpreter);

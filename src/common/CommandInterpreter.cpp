#include "CommandInterpreter.h"

#include "LaunchLine.h"
#include "Win32Owners.h"

#include <windows.h>

namespace {

constexpr char kNoCurrentFolderSearch[] = "NoDefaultCurrentDirectoryInExePath";

// The caller's own value, if any, stands: the variable works by being there.
void KeepInterpreterOutOfCurrentFolder() {
    if (GetEnvironmentVariableA(kNoCurrentFolderSearch, nullptr, 0) == 0) {
        SetEnvironmentVariableA(kNoCurrentFolderSearch, "1");
    }
}

}  // namespace

std::string InterpreterCommandLine(const std::string& interpreter, const std::string& line) {
    return QuoteArgument(interpreter) + " /d /v:off /c " + line;
}

// A 32-bit program on 64-bit Windows is given the 64-bit system folder's
// name; the file system redirector then starts SysWOW64's cmd.exe, the
// interpreter of its own word size.
std::string SystemInterpreter() {
    char folder[MAX_PATH];
    UINT length = GetSystemDirectoryA(folder, sizeof folder);
    if (length == 0 || length >= sizeof folder) return {};
    return std::string(folder, length) + "\\cmd.exe";
}

int RunThroughInterpreter(const char* commandLine, const std::string& interpreter) {
    if (interpreter.empty()) return -1;
    KeepInterpreterOutOfCurrentFolder();
    std::string interpreterLine = InterpreterCommandLine(interpreter, commandLine);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    // The interpreter and the class share our console, standard handles,
    // environment and working folder, as under system().
    if (!CreateProcessA(interpreter.c_str(), interpreterLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &started)) {
        return -1;
    }
    UniqueHandle process(started.hProcess);
    UniqueHandle thread(started.hThread);
    // A wait that failed is no end of the class: its exit code would read as
    // STILL_ACTIVE, an end with 259 that never happened.
    if (WaitForSingleObject(process.get(), INFINITE) != WAIT_OBJECT_0) return -1;
    DWORD exitCode = 0;
    if (!GetExitCodeProcess(process.get(), &exitCode)) return -1;
    return static_cast<int>(exitCode);
}

int RunThroughInterpreter(const char* commandLine) { return RunThroughInterpreter(commandLine, SystemInterpreter()); }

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

std::string EnvironmentValue(const char* name) {
    DWORD size = GetEnvironmentVariableA(name, nullptr, 0);
    if (size == 0) return {};
    std::string value(size, '\0');
    value.resize(GetEnvironmentVariableA(name, value.data(), size));
    return value;
}

// The system folder's cmd.exe by its full path: a bare "cmd.exe" would be
// looked for in the current folder first. Empty when the folder is unknown.
std::string SystemInterpreter() {
    char folder[MAX_PATH];
    UINT length = GetSystemDirectoryA(folder, sizeof folder);
    if (length == 0 || length >= sizeof folder) return {};
    return std::string(folder, length) + "\\cmd.exe";
}

}  // namespace

std::string InterpreterCommandLine(const std::string& interpreter, const std::string& line) {
    return QuoteArgument(interpreter) + " /d /v:off /c " + line;
}

std::optional<int> RunInterpreter(const std::string& interpreter, const std::string& line) {
    std::string commandLine = InterpreterCommandLine(interpreter, line);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    // The interpreter and the class share our console, standard handles,
    // environment and working folder, as under system().
    if (!CreateProcessA(interpreter.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &started)) {
        return std::nullopt;
    }
    UniqueHandle process(started.hProcess);
    UniqueHandle thread(started.hThread);
    WaitForSingleObject(process.get(), INFINITE);
    DWORD exitCode = 0;
    if (!GetExitCodeProcess(process.get(), &exitCode)) return -1;
    return static_cast<int>(exitCode);
}

int RunThroughInterpreter(const char* commandLine) {
    KeepInterpreterOutOfCurrentFolder();
    std::string comspec = EnvironmentValue("COMSPEC");
    // An interpreter that started has run the line: whatever it returned, the
    // line is not run a second time.
    std::optional<int> result;
    if (!comspec.empty()) result = RunInterpreter(comspec, commandLine);
    if (!result) {
        std::string systemInterpreter = SystemInterpreter();
        if (!systemInterpreter.empty()) result = RunInterpreter(systemInterpreter, commandLine);
    }
    return result.value_or(-1);
}

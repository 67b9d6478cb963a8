#include "AdapterLaunch.h"

#include "CQorCommon.h"
#include "CQorException.h"
#include "CommandFrame.h"
#include "CommandLog.h"
#include "Messages.h"

InstallationDirectories LookUpInstallationDirectories(const char* sourceFile) {
    InstallationDirectories directories;
    directories.adapterDir = GetAdapterDir();
    directories.moduleDir = GetVdlPath();
    // The folders stand between quotes in the line: a quote would let the rest
    // run as commands, elevated; % would be expanded; a line break ends it.
    if (!CanPassThroughInterpreter(directories.adapterDir)) {
        throw CQorException(sourceFile, __LINE__, Messages::kUnexpectedError);
    }
    if (!CanPassThroughInterpreter(directories.moduleDir)) {
        throw CQorException(sourceFile, __LINE__, Messages::kUnexpectedError);
    }
    return directories;
}

std::string AdapterClassPath(const InstallationDirectories& directories) {
    return directories.adapterDir + "SrmAdapter.jar";
}

int RunLaunchLine(const char* sourceFile, const char* usage, const std::string& launchLine, CommandRunner run) {
    // The interpreter would cut a longer line or refuse it, and Wine's would
    // even report success for it: such a line is refused before it is run.
    if (!FitsInterpreterLimit(launchLine)) RejectCommandLine(sourceFile, __LINE__, usage);
    CommandLog log;
    // The line is recorded whole, however long: it is what ran.
    log.Write(sourceFile, __LINE__, Messages::CommandStartedText(launchLine));
    int result = run(launchLine.c_str());
    if (result == -1) throw CQorException(sourceFile, __LINE__, Messages::kUnexpectedError);
    log.Write(sourceFile, __LINE__, Messages::CommandEndedText(result));
    return result;
}

std::string ModulePropertiesPath(const std::string& moduleDir) { return moduleDir + "\\sys\\sys.properties"; }

#include "MQorModule.h"

#include "CQorException.h"
#include "CommandFrame.h"
#include "ConsoleOutput.h"
#include "LongestRecord.h"
#include "Messages.h"

#include <cstring>

namespace {

constexpr char kSourceFile[] = "..\\..\\src\\qormodule\\MQorModule";
static_assert(sizeof kSourceFile - 1 <= kLongestSourceName, "records must stay within the longest record");

constexpr char kUsage[] =
    "Usage : qormodule <option>\n"
    "  option : -path    Get VDL install path\n"
    "           -version Get VDL version\n";

// The lookups of the current run: the frame calls the command through a plain
// function pointer, which carries no state of its own.
ModuleLookup lookUpPath = &GetVdlPath;
ModuleLookup lookUpVersion = &GetVdlVersion;

int ModuleInformationCommand(int argc, char** argv) {
    if (argc != 2) RejectCommandLine(kSourceFile, __LINE__, kUsage);
    std::string value;
    if (std::strcmp(argv[1], "-version") == 0) {
        value = lookUpVersion();
    } else if (std::strcmp(argv[1], "-path") == 0) {
        value = lookUpPath();
    } else {
        RejectCommandLine(kSourceFile, __LINE__, kUsage);
    }
    // The value is the command's whole work: a caller that reads it from a
    // redirection or a pipe must not take a value that never arrived for one
    // that did.
    if (!PrintLine(stdout, value)) throw CQorException(kSourceFile, __LINE__, Messages::kUnexpectedError);
    return 0;
}

}  // namespace

int RunQorModule(int argc, char** argv, ModuleLookup pathLookup, ModuleLookup versionLookup) {
    lookUpPath = pathLookup;
    lookUpVersion = versionLookup;
    // Reading the registry needs no rights of its own, and a failed allocation
    // is reported as an unexpected error.
    CommandFrame frame{kSourceFile, nullptr, false, kUsage, &ModuleInformationCommand};
    return RunCommandFrame(frame, argc, argv);
}

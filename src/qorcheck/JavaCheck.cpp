#include "HostChecks.h"

#include "CheckMessages.h"
#include "FileSystem.h"
#include "FolderAccess.h"
#include "ProcessWordSize.h"
#include "ProgramFile.h"
#include "ProgramSearch.h"

using CheckMessages::Format;

namespace {

constexpr char kJava[] = "java.exe";

std::string DescribeMachine(const std::string& path) {
    std::optional<WORD> machine = ProgramMachine(path);
    if (!machine) return CheckMessages::kNotAProgram;
    if (*machine == IMAGE_FILE_MACHINE_I386) return CheckMessages::kProgram32;
    if (*machine == IMAGE_FILE_MACHINE_AMD64) return CheckMessages::kProgram64;
    return Format(CheckMessages::kProgramOther, static_cast<unsigned>(*machine));
}

std::string DescribeVersion(const std::string& path) {
    std::optional<FileVersion> version = ProgramFileVersion(path);
    if (!version) return CheckMessages::kNoFileVersion;
    return Format(CheckMessages::kFileVersion, version->parts[0], version->parts[1], version->parts[2],
                  version->parts[3]);
}

void CheckFolderWriters(const std::string& folder, CheckResult* result) {
    DWORD error = ERROR_SUCCESS;
    switch (WhoMayWriteFolder(folder, &error)) {
    case FolderWriters::AdministratorsOnly:
        break;
    case FolderWriters::OtherUsers:
        result->Add(Verdict::Warn, Format(CheckMessages::kJavaFolderWritable, folder.c_str()));
        break;
    case FolderWriters::Unknown:
        result->Add(Verdict::Warn,
                    Format(CheckMessages::kJavaFolderUnreadable, folder.c_str(), static_cast<unsigned long>(error)));
        break;
    }
}

}  // namespace

CheckResult CheckJava() {
    CheckResult result;
    std::string searchPath = ProcessSearchPath();
    ProgramSearch search = SearchProgram(searchPath, kJava);
    for (const std::string& folder : search.foldersMet) {
        result.Add(Verdict::Ok, Format(CheckMessages::kJavaFolderPassedOver, folder.c_str()));
    }
    if (!search.found.empty()) {
        result.Add(Verdict::Ok, Format(CheckMessages::kJavaFound, search.found.c_str(),
                                       DescribeMachine(search.found).c_str(), DescribeVersion(search.found).c_str()));
        CheckFolderWriters(FolderOf(search.found), &result);
        return result;
    }
    // The 32-bit interpreter sees SysWOW64 where System32 is named; a
    // java.exe found only with the redirector off lies in the real System32.
    if (IsRedirectedProcess()) {
        RedirectionOff off;
        ProgramSearch unredirected = SearchProgram(searchPath, kJava);
        if (!unredirected.found.empty()) {
            result.Add(Verdict::Fail, Format(CheckMessages::kJavaOnlyInSystem32, unredirected.found.c_str(),
                                             DescribeMachine(unredirected.found).c_str()));
            return result;
        }
    }
    result.Add(Verdict::Fail, CheckMessages::kJavaNotFound);
    return result;
}

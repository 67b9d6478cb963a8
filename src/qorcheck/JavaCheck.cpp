#include "HostChecks.h"

#include "CheckMessages.h"
#include "ExactArguments.h"
#include "FolderAccess.h"
#include "FormatText.h"
#include "ProcessWordSize.h"
#include "ProgramFile.h"
#include "ProgramSearch.h"

namespace {

constexpr wchar_t kJava[] = L"java.exe";

// A path as this program prints it, in the ANSI code page; a character the
// code page cannot hold shows as "?", never as a look-alike.
std::string Printable(const std::wstring& text) {
    std::optional<std::string> exact = ExactConversion(text, GetACP());
    if (exact) return *exact;
    int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()), nullptr,
                                   0, nullptr, nullptr);
    std::string printable(size > 0 ? static_cast<size_t>(size) : 0, '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()), printable.data(),
                        size, nullptr, nullptr);
    return printable;
}

std::wstring FolderOf(const std::wstring& path) { return path.substr(0, path.rfind(L'\\')); }

std::string DescribeMachine(std::optional<WORD> machine) {
    if (!machine) return CheckMessages::kNotAProgram;
    if (*machine == IMAGE_FILE_MACHINE_I386) return CheckMessages::kProgram32;
    if (*machine == IMAGE_FILE_MACHINE_AMD64) return CheckMessages::kProgram64;
    return FormatText(CheckMessages::kProgramOther, static_cast<unsigned>(*machine));
}

std::string DescribeVersion(const std::wstring& path) {
    std::optional<FileVersion> version = ProgramFileVersion(path);
    if (!version) return CheckMessages::kNoFileVersion;
    return FormatText(CheckMessages::kFileVersion, version->parts[0], version->parts[1], version->parts[2],
                  version->parts[3]);
}

void CheckFolderWriters(const std::wstring& folder, CheckResult* result) {
    DWORD error = ERROR_SUCCESS;
    switch (WhoMayWriteFolder(folder, &error)) {
    case FolderWriters::AdministratorsOnly:
        break;
    case FolderWriters::OtherUsers:
        result->Add(Verdict::Warn, FormatText(CheckMessages::kJavaFolderWritable, Printable(folder).c_str()));
        break;
    case FolderWriters::Unknown:
        result->Add(Verdict::Warn,
                    FormatText(CheckMessages::kJavaFolderUnreadable, Printable(folder).c_str(),
                           static_cast<unsigned long>(error)));
        break;
    }
}

}  // namespace

CheckResult CheckJava() {
    CheckResult result;
    std::wstring searchPath = ProcessSearchPath();
    ProgramSearch search = SearchProgram(searchPath, kJava);
    for (const std::wstring& folder : search.foldersMet) {
        result.Add(Verdict::Ok, FormatText(CheckMessages::kJavaFolderPassedOver, Printable(folder).c_str()));
    }
    if (!search.found.empty()) {
        std::optional<WORD> machine = ProgramMachine(search.found);
        result.Add(Verdict::Ok, FormatText(CheckMessages::kJavaFound, Printable(search.found).c_str(),
                                           DescribeMachine(machine).c_str(), DescribeVersion(search.found).c_str()));
        // The interpreter stops at the first java.exe it finds, whether it
        // can start it or not (an empty file left by a broken update, a
        // program for another processor).
        if (!machine || !RunsOnThisWindows(*machine)) result.Add(Verdict::Fail, CheckMessages::kJavaCannotStart);
        CheckFolderWriters(FolderOf(search.found), &result);
        return result;
    }
    // The 32-bit interpreter sees SysWOW64 where System32 is named; a
    // java.exe found only with the redirector off lies in the real System32.
    if (IsRedirectedProcess()) {
        RedirectionOff off;
        ProgramSearch unredirected = SearchProgram(searchPath, kJava);
        if (!unredirected.found.empty()) {
            result.Add(Verdict::Fail,
                       FormatText(CheckMessages::kJavaOnlyInSystem32, Printable(unredirected.found).c_str(),
                                  DescribeMachine(ProgramMachine(unredirected.found)).c_str()));
            return result;
        }
    }
    result.Add(Verdict::Fail, CheckMessages::kJavaNotFound);
    return result;
}

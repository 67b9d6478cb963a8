#include "HostChecks.h"

#include "CheckMessages.h"
#include "CopyGroupLaunch.h"
#include "FormatText.h"
#include "InstallationReads.h"
#include "LaunchLine.h"

namespace {

// The longest fixed words of the copy-group line: the name is what is left.
bool LineFits(const InstallationDirectories& directories, size_t nameLength) {
    CopyGroupRequest request{"change", "-cg", std::string(nameLength, 'G'), "-notest"};
    return FitsInterpreterLimit(CopyGroupLaunchLine(directories, request));
}

}  // namespace

CheckResult CheckLaunch() {
    CheckResult result;
    InstallationValue installPath = ReadRecoveryManagerInstallPath();
    InstallationValue pathName = ReadModulePathName();
    if (installPath.outcome != InstallationRead::Found || pathName.outcome != InstallationRead::Found) {
        result.Add(Verdict::Fail, CheckMessages::kLaunchNoFolders);
        return result;
    }
    InstallationDirectories directories{AdapterDirectoryIn(installPath.text), pathName.text};
    // The line grows by one character with each plain character of the name:
    // the longest name that fits is found by halving. Both folders are read
    // into at most 260 bytes each, so even the longest leave room for a
    // name: the line with an empty one stays far below the limit.
    size_t fits = 0;
    size_t tooLong = kInterpreterLineLimit + 1;
    while (tooLong - fits > 1) {
        size_t middle = fits + (tooLong - fits) / 2;
        if (LineFits(directories, middle)) {
            fits = middle;
        } else {
            tooLong = middle;
        }
    }
    result.Add(Verdict::Ok, FormatText(CheckMessages::kLaunchRoom, static_cast<unsigned>(fits)));
    return result;
}

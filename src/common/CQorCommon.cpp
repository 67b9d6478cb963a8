/*
 * Turns the outcome of each installation read into a text for the caller or a CQorException. The
 * Read functions fetch the value, and each lookup here switches over the outcome they return. A
 * missing key is reported as software that is not installed; a key or value that is there but
 * cannot be used is the unexpected error. No lookup depends on another having run.
 */
#include "CQorCommon.h"

#include "CQorException.h"
#include "CommandLog.h"
#include "InstallationReads.h"
#include "InstallationValue.h"
#include "LongestRecord.h"
#include "Messages.h"

namespace {

constexpr char kSourceFile[] = "..\\..\\src\\common\\CQorCommon";
// sizeof counts the terminating NUL, which is not part of the name, so one is taken off.
static_assert(sizeof kSourceFile - 1 <= kLongestSourceName, "records must stay within the longest record");

}  // namespace

// Each failure below raises from a statement of its own, so the line in its
// record tells which lookup failed, and how.

std::string GetAdapterDir() {
    // This hold keeps the log's use count above zero, so the hold inside CQorException's
    // constructor does not close the file as it ends.
    CommandLog log;
    InstallationValue value = ReadRecoveryManagerInstallPath();
    // Of the outcomes named here only Found leaves the switch, so the text is used only after a
    // successful read.
    switch (value.outcome) {
    case InstallationRead::KeyMissing:
        throw CQorException(kSourceFile, __LINE__, Messages::kRecoveryManagerNotInstalled);
    case InstallationRead::KeyUnreadable:
        throw CQorException(kSourceFile, __LINE__, Messages::kUnexpectedError);
    case InstallationRead::ValueUnusable:
        throw CQorException(kSourceFile, __LINE__, Messages::kUnexpectedError);
    case InstallationRead::ValueInexact:
        throw CQorException(kSourceFile, __LINE__, Messages::kUnexpectedError);
    case InstallationRead::Found:
        break;
    }
    return AdapterDirectoryIn(value.text);
}

std::string GetVdlPath() {
    CommandLog log;
    InstallationValue value = ReadModulePathName();
    switch (value.outcome) {
    case InstallationRead::KeyMissing:
        throw CQorException(kSourceFile, __LINE__, Messages::kModuleNotInstalled);
    case InstallationRead::KeyUnreadable:
        throw CQorException(kSourceFile, __LINE__, Messages::kUnexpectedError);
    case InstallationRead::ValueUnusable:
        throw CQorException(kSourceFile, __LINE__, Messages::kUnexpectedError);
    case InstallationRead::ValueInexact:
        throw CQorException(kSourceFile, __LINE__, Messages::kUnexpectedError);
    case InstallationRead::Found:
        break;
    }
    // No backslash is added: ModulePropertiesPath starts its own part with one, so C:\Module
    // becomes C:\Module\sys\sys.properties.
    return value.text;
}

std::string GetVdlVersion() {
    CommandLog log;
    InstallationValue value = ReadModuleVersionLevel();
    switch (value.outcome) {
    case InstallationRead::KeyMissing:
        throw CQorException(kSourceFile, __LINE__, Messages::kModuleNotInstalled);
    case InstallationRead::KeyUnreadable:
        throw CQorException(kSourceFile, __LINE__, Messages::kUnexpectedError);
    case InstallationRead::ValueUnusable:
        throw CQorException(kSourceFile, __LINE__, Messages::kUnexpectedError);
    case InstallationRead::ValueInexact:
        throw CQorException(kSourceFile, __LINE__, Messages::kUnexpectedError);
    case InstallationRead::Found:
        break;
    }
    return value.text;
}

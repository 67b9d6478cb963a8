/*
 * Turns the result of a registry lookup into text and findings. For a refused value the reason is
 * worked out from the lookup's outcome first, then from the status, type and size it carries; it
 * is then joined with the commands concerned, the id of the message they would end with and the
 * remedy. The folder check adds a finding only when the launch would refuse the folder.
 */
#include "ValueFindings.h"

#include "CheckMessages.h"
#include "FormatText.h"
#include "LaunchLine.h"
#include "Messages.h"

namespace {

std::string DescribeRefusedValue(const char* key, const char* valueName, const InstallationValue& value) {
    switch (value.outcome) {
    case InstallationRead::KeyMissing:
        return FormatText(CheckMessages::kKeyMissing, key);
    case InstallationRead::KeyUnreadable:
        return FormatText(CheckMessages::kKeyUnreadable, key, static_cast<long>(value.status));
    case InstallationRead::ValueInexact:
        return FormatText(CheckMessages::kValueInexact, valueName, GetACP());
    // These outcomes do not name a reason by themselves, so they leave the switch and the fields
    // below decide.
    case InstallationRead::ValueUnusable:
    case InstallationRead::Found:
        break;
    }
    // The order matters: type and size say something only about a read that succeeded, so failing
    // statuses are dealt with first. ERROR_SUCCESS with REG_EXPAND_SZ gives the wrong-type text;
    // ERROR_SUCCESS with REG_SZ falls through to the last line and is put down to its size.
    if (value.status == ERROR_FILE_NOT_FOUND) return FormatText(CheckMessages::kValueMissing, valueName);
    if (value.status == ERROR_MORE_DATA) {
        return FormatText(CheckMessages::kValueTooLong, valueName,
                      static_cast<unsigned long>(kInstallationValueBufferSize));
    }
    if (value.status != ERROR_SUCCESS) {
        return FormatText(CheckMessages::kValueUnreadable, valueName, static_cast<long>(value.status));
    }
    if (value.type != REG_SZ) {
        return FormatText(CheckMessages::kValueWrongType, valueName, static_cast<unsigned long>(value.type));
    }
    return FormatText(CheckMessages::kValueTooShort, valueName, static_cast<unsigned long>(value.size));
}

}  // namespace

std::string DescribeFoundValue(const char* valueName, const InstallationValue& value) {
    // Any view other than KEY_WOW64_32KEY is worded as the 64-bit one.
    const char* view = value.view == KEY_WOW64_32KEY ? CheckMessages::kView32 : CheckMessages::kView64;
    return FormatText(CheckMessages::kValueFound, valueName, value.text.c_str(), static_cast<unsigned long>(value.size),
                  view);
}

void AddRefusedValue(const char* key, const char* valueName, const InstallationValue& value,
                     const RefusedValueOutcome& outcome, CheckResult* result) {
    std::string found = DescribeRefusedValue(key, valueName, value);
    // A value missing under a key that exists does not count as not installed: it takes the
    // unexpected error and the `change` remedy.
    bool notInstalled = value.outcome == InstallationRead::KeyMissing;
    const char* message = notInstalled ? outcome.notInstalled : Messages::kUnexpectedError;
    const char* remedy = notInstalled ? outcome.install : outcome.change;
    result->Add(Verdict::Fail, FormatText(CheckMessages::kWouldEnd, found.c_str(), outcome.commands,
                                          CheckMessages::MessageId(message).c_str(), remedy));
}

void CheckFolderPassesLaunch(const std::string& folder, CheckResult* result) {
    if (CanPassThroughInterpreter(folder)) return;
    result->Add(Verdict::Fail, FormatText(CheckMessages::kRefusedFolder, folder.c_str(),
                                      CheckMessages::MessageId(Messages::kUnexpectedError).c_str()));
}

/*
 * Checks that the command interpreter's file exists, then notes AutoRun values found for the
 * machine and for the user. Only the interpreter itself can make this check fail; an AutoRun value
 * is reported as Ok, and one that is absent or unreadable adds nothing.
 */
#include "HostChecks.h"

#include "CheckMessages.h"
#include "CommandInterpreter.h"
#include "FileSystem.h"
#include "FormatText.h"
#include "Messages.h"
#include "ProcessWordSize.h"
#include "Win32Owners.h"

namespace {

constexpr char kCommandProcessorKey[] = "Software\\Microsoft\\Command Processor";
constexpr DWORD kAutoRunBufferSize = 2048;

// AutoRun commands that an interpreter started without /d would run.
void NoteAutoRun(HKEY hive, const char* hiveName, CheckResult* result) {
    UniqueHkey key;
    if (RegOpenKeyExA(hive, kCommandProcessorKey, 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS) return;
    char data[kAutoRunBufferSize];
    // One byte is held back for the terminator, because registry strings may be stored without
    // one. A value of more than 2047 bytes makes the query fail and goes unreported.
    DWORD size = sizeof data - 1;
    DWORD type = REG_NONE;
    if (RegQueryValueExA(key.get(), "AutoRun", nullptr, &type, reinterpret_cast<BYTE*>(data), &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ)) {
        return;
    }
    // The query has replaced size with the number of bytes read, at most 2047, so this index stays
    // inside the buffer.
    data[size] = '\0';
    result->Add(Verdict::Ok, FormatText(CheckMessages::kAutoRunSkipped, data, hiveName));
}

}  // namespace

CheckResult CheckInterpreter() {
    CheckResult result;
    const std::string unexpected = CheckMessages::MessageId(Messages::kUnexpectedError);
    std::string interpreter = SystemInterpreter();
    // Without a path there is nothing to look for, and the check ends before the AutoRun values
    // are read.
    if (interpreter.empty()) {
        result.Add(Verdict::Fail, FormatText(CheckMessages::kSystemFolderUnknown, unexpected.c_str()));
        return result;
    }
    // Looked at through the redirector, as CreateProcessA will find it.
    if (!IsExistingFile(interpreter)) {
        result.Add(Verdict::Fail,
                   FormatText(CheckMessages::kInterpreterMissing, interpreter.c_str(), unexpected.c_str()));
    } else {
        // In a redirected process the file seen under System32 is the one in SysWOW64, so the
        // finding is worded differently there.
        const char* format =
            IsRedirectedProcess() ? CheckMessages::kRedirectedInterpreter : CheckMessages::kInterpreter;
        result.Add(Verdict::Ok, FormatText(format, interpreter.c_str()));
    }
    NoteAutoRun(HKEY_LOCAL_MACHINE, CheckMessages::kMachineHive, &result);
    NoteAutoRun(HKEY_CURRENT_USER, CheckMessages::kUserHive, &result);
    return result;
}

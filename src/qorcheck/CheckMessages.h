// Every text qorcheck prints, in one place: the header, the usage text, the
// checks' names, what each check can find and, for a FAIL or a WARN, what the
// commands would do and what to change. Texts with % are printf formats.
#pragma once

#include <string>

namespace CheckMessages {

// The three literals join into one text. It has line feeds between its lines but none at its end,
// so printing it has to supply the last one.
inline constexpr char kUsage[] =
    "Usage: qorcheck\n"
    "  Tells why qorgroups, qorprobe or qormodule would fail on this host; changes nothing.\n"
    "  It takes no arguments.";
inline constexpr char kHeader[] = "qorcheck %s: this host as qorgroups, qorprobe and qormodule find it";
// Three ints, in the order FAIL, WARN, OK; swapped arguments would compile and give wrong counts.
inline constexpr char kSummary[] = "summary: %d FAIL, %d WARN, %d OK";
// With kOk, kRightsName and kAdministrator this gives "OK rights: a member of Administrators,
// elevated".
inline constexpr char kLine[] = "%s %s: %s";
inline constexpr char kOk[] = "OK";
inline constexpr char kWarn[] = "WARN";
inline constexpr char kFail[] = "FAIL";
// Several texts below hold "; " themselves, before their remedy, so a printed line cannot be split
// into findings at this separator.
inline constexpr char kFindingSeparator[] = "; ";
// Without a conversion in it, the text can be shown as it stands when there is no memory to build
// another.
inline constexpr char kCheckCannotRun[] = "the check could not run: no memory left";
inline constexpr char kOutOfMemory[] = "qorcheck: no memory left";

// The checks' names, in the order they run.
inline constexpr char kRightsName[] = "rights";
// No check's name holds a blank or a colon, so in kLine the name ends at the first colon.
inline constexpr char kRecoveryManagerName[] = "recovery-manager";
inline constexpr char kLogName[] = "log";
inline constexpr char kModuleName[] = "module";
inline constexpr char kInterpreterName[] = "interpreter";
inline constexpr char kJavaName[] = "java.exe";
inline constexpr char kLaunchName[] = "launch";
inline constexpr char kHostName[] = "host";

// rights
inline constexpr char kAdministrator[] = "a member of Administrators, elevated";
// The error code comes first, then the ending. MessageId makes "qor0013" of
// kInsufficientPermissions, which fits the %s.
inline constexpr char kNotAdministrator[] =
    "not an elevated member of Administrators (error %lu): qorgroups and qorprobe would end with %s; "
    "run them from an elevated prompt of an administrator";

// One registry value as the lookups read it.
inline constexpr char kValueFound[] = "%s \"%s\" (REG_SZ, %lu bytes, %s registry view)";
// Just the width, because kValueFound supplies the words "registry view" after it.
inline constexpr char kView64[] = "64-bit";
inline constexpr char kView32[] = "32-bit";
inline constexpr char kKeyMissing[] = "key HKEY_LOCAL_MACHINE\\%s is in neither registry view";
// Registry functions return their error as a signed long, hence %ld here and in kValueUnreadable;
// codes from GetLastError are DWORDs and take %lu.
inline constexpr char kKeyUnreadable[] = "key HKEY_LOCAL_MACHINE\\%s cannot be opened (error %ld)";
inline constexpr char kValueMissing[] = "%s is missing";
// The limit is an argument, so the text stays right if the size of the commands' buffer changes.
inline constexpr char kValueTooLong[] = "%s is longer than the %lu bytes the commands read";
// The type is shown as its number: a REG_EXPAND_SZ value reads "is of type 2, not REG_SZ".
inline constexpr char kValueWrongType[] = "%s is of type %lu, not REG_SZ";
inline constexpr char kValueTooShort[] = "%s has %lu bytes, too few for the commands";
inline constexpr char kValueUnreadable[] = "%s cannot be read (error %ld)";
inline constexpr char kValueInexact[] = "%s holds characters that ANSI code page %u cannot hold exactly";
// Finding, commands, ending and remedy, in that order. kValueMissing filled with "InstallPath",
// then kLaunchingCommands, "qor0407" and kSetInstallPath give "InstallPath is missing: qorgroups
// and qorprobe would end with qor0407; set InstallPath ...".
inline constexpr char kWouldEnd[] = "%s: %s would end with %s; %s";

// recovery-manager
inline constexpr char kLaunchingCommands[] = "qorgroups and qorprobe";
// The remedies start in lower case and have no full stop, because they complete a sentence such as
// kWouldEnd.
inline constexpr char kInstallRecoveryManager[] = "install the recovery manager";
inline constexpr char kSetInstallPath[] =
    "set InstallPath (REG_SZ) to the recovery manager's installation folder, ending with a backslash";
// A name appended to a folder without its backslash runs into the folder's own name: "C:\A" and
// "b" give "C:\Ab".
inline constexpr char kNoTrailingBackslash[] =
    "InstallPath does not end with a backslash: the commands look for the adapter in %s; add the backslash";
inline constexpr char kAdapterFolder[] = "adapter folder %s";
// The ending is the plain number 1, not a message id, so it is part of the text and the folder is
// the single argument.
inline constexpr char kAdapterFolderMissing[] =
    "adapter folder %s is missing: qorgroups and qorprobe would end with 1 (java.exe finds no class); "
    "install the adapter there";
// Kept apart from the missing folder because the remedy differs: no folder can be made while a
// file has its name.
inline constexpr char kAdapterFolderIsFile[] =
    "adapter folder %s is a file, not a folder: qorgroups and qorprobe would end with 1 (java.exe finds no class); "
    "move the file away and install the adapter there";
inline constexpr char kAdapterArchiveIsFolder[] =
    "%s is a folder, not the adapter's archive: qorgroups and qorprobe would end with 1 (java.exe finds no "
    "class); reinstall the adapter";
inline constexpr char kAdapterArchiveMissing[] =
    "%s is missing: qorgroups and qorprobe would end with 1 (java.exe finds no class); reinstall the adapter";
// "%%" prints one percent sign and takes no argument, so there are two: the folder and the ending.
inline constexpr char kRefusedFolder[] =
    "folder %s holds a character that the launch refuses (\", %%, a line break or a broken double-byte "
    "character): qorgroups and qorprobe would end with %s; install in a folder without them";

// log
inline constexpr char kLogNotLocated[] =
    "the log's place cannot be read from InstallPath: no command would write a log record; %s";
inline constexpr char kLogFolderMissing[] =
    "log folder %s is missing: no command would write a log record; create it";
inline constexpr char kLogFolderIsFile[] =
    "log folder %s is a file, not a folder: no command would write a log record; move the file away and create "
    "the folder";
inline constexpr char kLogNotYet[] = "%s does not exist yet: the first record creates it";
inline constexpr char kLogIsFolder[] =
    "%s is a folder, not a file: no command would write a log record; remove the folder";
// Windows reports such a clash of sharing modes as error 32. The remedy is therefore to end the
// other process, with no word about access rights.
inline constexpr char kLogHeld[] =
    "%s is held open by another process that keeps writers out (error %lu): no command would write a log "
    "record; end what holds it";
inline constexpr char kLogUnopenable[] =
    "%s cannot be opened as the commands open it (error %lu): no command would write a log record; "
    "let administrators write to it and end what holds it";
// %llu, because a size may need more than 32 bits: a high part of 1 with a low part of 0 is
// 4294967296 bytes.
inline constexpr char kLogSize[] = "%s, %llu bytes";
inline constexpr char kLogOverLimit[] = "over the %lu-byte limit: the next record moves it to the backup";
// Leaves out the promise of a move to the backup, which would contradict kRotationStopped on the
// same line.
inline constexpr char kLogOverLimitOnly[] = "over the %lu-byte limit";
inline constexpr char kLogSizeUnknown[] = "its size cannot be read (error %lu): no command would write a log record";
inline constexpr char kBackup[] = "backup %llu bytes";
inline constexpr char kNoBackup[] = "no backup yet";
inline constexpr char kLeftoverCopy[] =
    "%s is left from a rotation that did not finish: the next rotation makes it anew; it may be deleted";
// This and the next text are causes that fit the %s of kRotationStopped and kRotationWouldStop, so
// they name no consequence themselves.
inline constexpr char kRotationPlaceIsFolder[] = "%s is a folder";
inline constexpr char kRotationPlaceHeld[] = "%s is held open by another process (error %lu)";
inline constexpr char kRotationStopped[] =
    "%s: the log cannot rotate and grows with every record; remove it or end what holds it";
// The same obstacle while the log is still within its limit: nothing is wrong with the records
// yet, hence "once".
inline constexpr char kRotationWouldStop[] =
    "%s: once the log is over the limit it cannot rotate and grows with every record; remove it or end what "
    "holds it";
// Tells of one moment only: the lock may be free again by the time the line is read, so the advice
// is conditional.
inline constexpr char kLogLocked[] =
    "another process holds the log's lock right now: every command would wait for it before its first record; "
    "end that process if it does not finish";
inline constexpr char kLogUnlockable[] =
    "the log's lock cannot be taken (error %lu): no command would write a log record";
inline constexpr char kLogFree[] = "its lock is free";

// module
inline constexpr char kModuleDataCommands[] = "qorgroups, qorprobe and qormodule -path";
// Named separately, so that a finding about the version need not blame the commands in
// kModuleDataCommands.
inline constexpr char kVersionCommand[] = "qormodule -version";
inline constexpr char kInstallModule[] = "install the module";
inline constexpr char kSetPathName[] = "set PathName (REG_SZ) to the module's installation folder";
inline constexpr char kSetVersionLevel[] = "set VersionLevel (REG_SZ) to the module's version";
inline constexpr char kModuleFolder[] = "folder %s";
// Also ends with 1, but for another reason than a missing adapter: here java.exe has found the
// class, and the class finds no module.
inline constexpr char kModuleFolderMissing[] =
    "module folder %s is missing: qorgroups and qorprobe would end with 1 (the class finds no module); "
    "install the module or correct PathName";
inline constexpr char kModuleFolderIsFile[] =
    "module folder %s is a file, not a folder: qorgroups and qorprobe would end with 1 (the class finds no "
    "module); install the module or correct PathName";
// Neither this text nor the next states a return code; they tell only what qorgroups would hand
// over.
inline constexpr char kPropertiesIsFolder[] =
    "%s is a folder, not a file: qorgroups would hand the copy-group class a folder for its properties; "
    "reinstall the module";
inline constexpr char kPropertiesMissing[] =
    "%s is missing: qorgroups would hand the copy-group class a file that is not there; reinstall the module";

// interpreter
inline constexpr char kInterpreter[] = "%s";
// In a 32-bit process on 64-bit Windows a System32 path opens the file in SysWOW64, so the path
// alone would mislead.
inline constexpr char kRedirectedInterpreter[] = "%s (SysWOW64's, through the file system redirector)";
inline constexpr char kSystemFolderUnknown[] =
    "the system folder is unknown: qorgroups and qorprobe would end with %s; repair Windows";
inline constexpr char kInterpreterMissing[] =
    "%s is missing: qorgroups and qorprobe would end with %s; repair Windows";
// cmd.exe looks for AutoRun in both hives unless it is started with /d; the second %s takes one of
// the two names below.
inline constexpr char kAutoRunSkipped[] = "AutoRun \"%s\" of %s skipped (/d)";
inline constexpr char kMachineHive[] = "HKEY_LOCAL_MACHINE";
inline constexpr char kUserHive[] = "HKEY_CURRENT_USER";

// java.exe
inline constexpr char kJavaFound[] = "%s, %s, %s";
inline constexpr char kProgram32[] = "32-bit program";
inline constexpr char kProgram64[] = "64-bit program";
// The machine field of a program's header in four hexadecimal digits; an ARM64 program reads
// "0xaa64".
inline constexpr char kProgramOther[] = "program for machine 0x%04x";
inline constexpr char kNotAProgram[] = "not a Windows program";
// Windows keeps a file version as four 16-bit numbers, so each part is at most 65535.
inline constexpr char kFileVersion[] = "file version %u.%u.%u.%u";
inline constexpr char kNoFileVersion[] = "no file version";
inline constexpr char kJavaFolderPassedOver[] = "%s is a folder, passed over";
inline constexpr char kJavaCannotStart[] =
    "Windows cannot start it: qorgroups and qorprobe would end with 1; install a working Java and put the folder "
    "of its java.exe first on the system PATH";
// Two numbers on purpose: 9009 is the interpreter's code for a command it cannot find, while the
// commands themselves end with 1.
inline constexpr char kJavaNotFound[] =
    "none on the search path: qorgroups and qorprobe would end with 1 and record 9009 in the log; "
    "add the folder of java.exe to the system PATH";
// Takes the path and the kind of program, for which kProgram64 fits. The remedy names Java's own
// folder because the redirector leaves that one alone.
inline constexpr char kJavaOnlyInSystem32[] =
    "only %s (%s), which the 32-bit interpreter does not see (it sees SysWOW64): qorgroups and qorprobe would "
    "end with 1 and record 9009 in the log; add the Java installation's own bin folder to the system PATH";
inline constexpr char kJavaFolderWritable[] =
    "users who are not administrators may write to %s: the elevated commands would start any java.exe put "
    "there; let only administrators write to it";
// Claims neither outcome: an unread list proves nothing about who may write.
inline constexpr char kJavaFolderUnreadable[] =
    "the access list of %s cannot be read (error %lu): whether other users may write there is unknown";

// launch
inline constexpr char kLaunchRoom[] =
    "a copy group name may have up to %u characters (qorgroups change -cg NAME -notest, today's folders)";
// The room for a name depends on the length of both folders, so with one of them unknown there is
// no figure to give.
inline constexpr char kLaunchNoFolders[] =
    "cannot be worked out without both folders (see recovery-manager and module)";

// host
inline constexpr char kHost[] = "Windows %d-bit, this program %d-bit, ANSI code page %u, OEM code page %u";

// "qorNNNN", the id at the start of a message of the commands' catalogue.
std::string MessageId(const char* message);

}  // namespace CheckMessages

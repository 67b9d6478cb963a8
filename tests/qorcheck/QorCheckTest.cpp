// qorcheck end to end: the built program run on host states made in the Wine
// prefix (registry values, folders, the search path, stand-in java.exe files),
// its lines compared whole. Where a figure can be proved by the commands
// themselves, the same state is given to them too: the java.exe it names is
// the one that starts, and the copy group name it allows is the longest that
// qorgroups runs.
#include "ExpectedOutput.h"
#include "Files.h"
#include "InstallationKeys.h"
#include "LogLockHolder.h"
#include "QorCheckReport.h"
#include "SampleInstallation.h"
#include "Win32Owners.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// QOR_VERSION is a string literal that the compiler joins to its neighbours, so the expected first
// line follows the version this build was given.
constexpr char kHeader[] = "qorcheck " QOR_VERSION ": this host as qorgroups, qorprobe and qormodule find it";
// RefusedInstallPath and the log row for a missing InstallPath share this text, so the
// recovery-manager and log lines are held to one wording.
constexpr char kSetInstallPath[] =
    "set InstallPath (REG_SZ) to the recovery manager's installation folder, ending with a backslash";
// The path is relative to HKEY_CURRENT_USER. The AutoRun test writes under it and TearDown cleans
// up under it, so both must name the same key.
constexpr char kCommandProcessorKey[] = "Software\\Microsoft\\Command Processor";

// The folders of one test's sample installation, for the rows below.
using Host = InstallationFolders;

// Every line gets its CR LF, the last one too. A report that stopped without its final line break
// would therefore fail the comparison.
std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The byte count is the text plus the terminating null that a REG_SZ stores. "C:\SRM\" has 7
// characters, so the expected line says 8 bytes. It holds for ANSI text of one null-terminated
// string.
std::string FoundValue(const char* name, const std::string& text, const char* view) {
    return std::string(name) + " " + Quoted(text) + " (REG_SZ, " + std::to_string(text.size() + 1) + " bytes, " +
           view + " registry view)";
}

// GetSystemDirectoryA returns the length without the null when the path fits, so the string takes
// just that many characters. A redirected 32-bit program gets the same System32 name; only what it
// finds under that name differs.
std::string SystemFolder() {
    char folder[MAX_PATH];
    UINT length = GetSystemDirectoryA(folder, sizeof folder);
    return std::string(folder, length);
}

// The pointer size is tested first, so a 64-bit build never makes the call. If IsWow64Process
// itself fails, the answer is no, and the tests then expect the plain, unredirected lines.
bool IsRedirected32BitProgram() {
    BOOL wow64 = FALSE;
    return sizeof(void*) == 4 && IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

const char* ThisProgramBits() { return sizeof(void*) == 8 ? "64-bit program" : "32-bit program"; }

// Copies a file into the 64-bit system folder, as a 64-bit Java installer
// does, whatever this test program's word size; removed again on destruction.
class FileInSystem32 {
public:
    // Redirection is off for the copy only. Without that, a 32-bit build would put the file in
    // SysWOW64, just where its interpreter does look, and the test of an invisible java.exe would
    // prove nothing. The guard ends with the constructor, so the tested programs start under
    // normal redirection.
    FileInSystem32(const std::string& from, const std::string& name) : path_(SystemFolder() + "\\" + name) {
        RedirectionOff off;
        copied_ = CopyFileA(from.c_str(), path_.c_str(), FALSE) != FALSE;
    }
    // The file is deleted through the same unredirected view it was written through; a redirected
    // delete would look in SysWOW64 and leave it behind. After a failed copy nothing is deleted.
    ~FileInSystem32() {
        RedirectionOff off;
        if (copied_) DeleteFileA(path_.c_str());
    }
    bool Copied() const { return copied_; }
    const std::string& Path() const { return path_; }

private:
    // Turns the redirector off for the calling thread while the object lives. The setting belongs
    // to the thread, so the guard must be destroyed on the thread that made it, and its scope is
    // kept to the one file operation.
    struct RedirectionOff {
        RedirectionOff() {
            // In an unredirected program, or when disabling fails, the flag stays false and the
            // destructor has nothing to restore.
            if (IsRedirected32BitProgram()) off = Wow64DisableWow64FsRedirection(&previous) != FALSE;
        }
        ~RedirectionOff() {
            if (off) Wow64RevertWow64FsRedirection(previous);
        }
        // An opaque value from the disabling call, which must be handed back unchanged to restore
        // the earlier state.
        void* previous = nullptr;
        bool off = false;
    };
    std::string path_;
    bool copied_ = false;
};

// The stand-in java.exe of a word size: the 32-bit build holds both, the
// 64-bit build only its own, and takes the 32-bit one from the shipped
// build's folder.
std::string StandInOfWordSize(int bits) {
    // This build's own copy is preferred. The path returned after that is not tested for
    // existence, so tests that depend on it check the file themselves and skip when it is absent.
    if (FileExists(StandInJavaPath(bits))) return StandInJavaPath(bits);
    return FromBuildMachine(QOR_SHIPPED_BUILD_STANDIN_JAVA32);
}

std::string BitsOfProgram(int bits) { return std::to_string(bits) + "-bit program"; }

// The tests put the 64-bit stand-in on the search path, as a 64-bit Java is
// on customers' hosts.
const std::string kStandInBits = BitsOfProgram(64);

// The word size comes from the pointer size of this test program: the 64-bit build answers 32 and
// the 32-bit build 64.
int OtherWordSize() { return sizeof(void*) == 8 ? 32 : 64; }

std::string OtherWordSizeStandIn() { return StandInOfWordSize(OtherWordSize()); }

// Whether this program can start a program of the other word size here: the
// emulated 32-bit route cannot start a 64-bit one, nor wine64 a 32-bit one
// there. Tried, not assumed: the stand-in must leave its record.
bool CanStartOtherWordSize(const std::string& recordPath) {
    // The probe works on its own copy of the environment, so the record variable set here does not
    // reach the command runs of the test that asked.
    Environment environment = CurrentEnvironment();
    environment["QORTEST_JAVA_RECORD"] = recordPath;
    // A record left by an earlier probe would count as a start, so it goes first.
    DeleteFileA(recordPath.c_str());
    // A failed start arrives as an exception and is an ordinary answer here, not an error of the
    // test.
    try {
        RunProgram(OtherWordSizeStandIn(), "java.exe", environment);
    } catch (const std::exception&) {
        return false;
    }
    bool started = FileExists(recordPath);
    DeleteFileA(recordPath.c_str());
    return started;
}

// Each test starts from a complete, healthy installation and then spoils one thing, so what
// changes in the report can be put down to that one change.
class QorCheckTest : public SampleInstallation {
protected:
    void SetUp() override {
        SampleInstallation::SetUp();
        // A skip in the base SetUp returns only from that function. Without this test the lines
        // below would go on to build an installation on a host where the tests must not run.
        if (IsSkipped()) return;
        CompleteInstallation();
        // Taken after the installation is complete, so the rows get the folders of the running
        // test.
        host_ = Folders();
    }

    // AutoRun is removed here and not in the test that sets it, so that a failed assertion there
    // cannot leave it for later tests. The key is opened, not created, and a missing value is no
    // error. The base class cleans up last.
    void TearDown() override {
        UniqueHkey key;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, kCommandProcessorKey, 0, KEY_SET_VALUE, key.put()) == ERROR_SUCCESS) {
            RegDeleteValueA(key.get(), "AutoRun");
        }
        SampleInstallation::TearDown();
    }

    // The checks need no arguments, so the environment is all that a test varies between runs.
    ProgramResult RunCheck(const Environment& environment) const {
        return RunCommand("qorcheck", {}, environment);
    }
    ProgramResult RunCheck() const { return RunCheck(CommandEnvironment()); }

    // The environment with `path` as the whole search path.
    Environment WithSearchPath(const std::string& path) const {
        // Assigning to PATH drops the inherited folders, so no java.exe of the host itself can be
        // found; the other variables stay as the commands normally get them.
        Environment environment = CommandEnvironment();
        environment["PATH"] = path;
        return environment;
    }

    // The result has no closing backslash: "C:\bin\java.exe" gives "C:\bin". That is the form in
    // which it becomes a search path entry.
    std::string StandInFolder() const { return StandInJavaPath().substr(0, StandInJavaPath().rfind('\\')); }
    // Builds only the OK form. Tests that expect WARN or FAIL spell their line out, because those
    // carry the reason and the remedy as well.
    std::string JavaLine(const std::string& path, const std::string& bits, const std::string& version) const {
        return "OK java.exe: " + path + ", " + bits + ", " + version;
    }
    std::string JavaStartedFrom() const { return JavaProcessRecord().image; }

    // qorgroups in the same state: the interpreter finds no java.exe, and
    // its 9009 is in the log.
    void ExpectQueryFindsNoJava(const Environment& environment) const {
        // 9009 is what cmd.exe returns for a command it cannot find, so the log shows that the
        // interpreter ran and the search failed. The empty start record then rules out that a
        // java.exe was started after all.
        ProgramResult query = RunCommand("qorgroups", {"query"}, environment);
        EXPECT_EQ(query.exitCode, 1u);
        EXPECT_NE(ReadLog().find("Return code=9009"), std::string::npos);
        EXPECT_EQ(JavaStartedFrom(), "");
    }

    // Handed to the functions of a Row, which are no members of the fixture and cannot ask it for
    // its folders.
    Host host_;
};

TEST_F(QorCheckTest, HealthyHostPassesEveryCheckAndExitsZero) {
    ProgramResult result = RunCheck();
    std::string interpreter = SystemFolder() + "\\cmd.exe";
    // A 32-bit build sees SysWOW64's cmd.exe under the System32 name, and the report has to say
    // so; the path alone would mislead.
    if (IsRedirected32BitProgram()) interpreter += " (SysWOW64's, through the file system redirector)";
    // The whole output is compared, so the order of the checks is fixed here too. The launch line
    // is copied from the output itself, because its figure depends on the length of this test's
    // folders; LaunchFigureIsTheLongestNameQorgroupsRuns checks it.
    EXPECT_EQ(result.out,
              Lines({kHeader, "OK rights: a member of Administrators, elevated",
                     "OK recovery-manager: " + FoundValue("InstallPath", InstallPath(), "64-bit") +
                         "; adapter folder " + AdapterDir(),
                     "OK log: " + LogPath() + " does not exist yet: the first record creates it; no backup yet",
                     "OK module: " + FoundValue("PathName", ModuleDir(), "64-bit") + "; folder " + ModuleDir() +
                         "; " + FoundValue("VersionLevel", kSampleVersion, "64-bit"),
                     "OK interpreter: " + interpreter,
                     JavaLine(StandInJavaPath(), kStandInBits, "no file version"),
                     LineOf(result.out, "launch"),
                     "OK host: Windows 64-bit, this program " + std::to_string(sizeof(void*) * 8) +
                         "-bit, ANSI code page " + std::to_string(GetACP()) + ", OEM code page " +
                         std::to_string(GetOEMCP()),
                     "summary: 0 FAIL, 0 WARN, 8 OK"}));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitCode, 0u);
}

// The empty string is among the cases because it still counts as an argument. "rights" is the name
// of a check, and it is refused like the others: single checks cannot be asked for.
TEST_F(QorCheckTest, AnyArgumentGivesTheUsageAndChangesNothing) {
    for (const char* argument : {"-h", "/?", "", "rights"}) {
        ProgramResult result = RunCommand("qorcheck", {argument});
        EXPECT_EQ(result.out, "") << argument;
        EXPECT_EQ(result.err,
                  "Usage: qorcheck\r\n"
                  "  Tells why qorgroups, qorprobe or qormodule would fail on this host; changes nothing.\r\n"
                  "  It takes no arguments.\r\n")
            << argument;
        EXPECT_EQ(result.exitCode, 1u) << argument;
    }
    // The loop has run four times by now, and none of the runs may have created the log.
    EXPECT_FALSE(FileExists(LogPath()));
}

// One host state and the line that one check gives for it.
struct Row {
    // The name becomes part of the test's name, so it may hold only letters and digits and must
    // differ from the others in its group.
    const char* name;
    // Functions and not finished values, because the rows are built when the tests are registered,
    // before any test has folders. The host is passed in once SetUp has made it.
    std::function<void(const Host&)> arrange;
    // The word after OK, WARN or FAIL by which LineOf picks the line out of the report.
    const char* check;
    // The expected line whole, with its level, so a change from WARN to FAIL is caught as well as
    // a change of wording.
    std::function<std::string(const Host&)> line;
};

// GoogleTest prints a parameter without this operator as raw bytes; with it, a failure names the
// row.
std::ostream& operator<<(std::ostream& stream, const Row& row) { return stream << row.name; }

// One test body serves the groups of rows below; a new host state needs a new Row and no new test.
class HostStateTest : public QorCheckTest, public ::testing::WithParamInterface<Row> {};

TEST_P(HostStateTest, GivesItsLineAndExitCode) {
    const Row& row = GetParam();
    // The state must be complete before the program starts, since the report describes the host at
    // that moment.
    row.arrange(host_);
    ProgramResult result = RunCheck();
    std::string expected = row.line(host_);
    EXPECT_EQ(LineOf(result.out, row.check), expected);
    // Every check ran: the header, eight lines and the summary.
    size_t lines = 0;
    // Counts line breaks, stepping over both characters of each one. A check that stopped early,
    // or printed a second line, would give another number than 10 even if the row's own line were
    // right.
    for (size_t at = result.out.find("\r\n"); at != std::string::npos; at = result.out.find("\r\n", at + 2)) ++lines;
    EXPECT_EQ(lines, 10u) << result.out;
    // The header comes first, so each check's line follows a CR LF. Searching for the break and
    // the word together finds FAIL only as a level, not inside a message.
    bool failed = result.out.find("\r\nFAIL ") != std::string::npos;
    // The expected exit code is worked out from the report, so rows need not state it: one FAIL in
    // any check gives 1, while WARN lines alone leave it at 0.
    EXPECT_EQ(result.exitCode, failed ? 1u : 0u);
    EXPECT_EQ(result.err, "");
}

// Writes to the 64-bit view, where the healthy installation keeps the value, and so replaces the
// good one.
void SetInstallPath(const std::string& text) {
    SetRegistryString(RegistryView::Bits64, kRecoveryManagerKey, "InstallPath", text);
}

// Held as std::string so that they can be joined to a literal with +, which two character arrays
// do not allow.
const std::string kRecoveryManagerKeyText = kRecoveryManagerKey;
const std::string kModulePathKeyText = kModulePathKey;
const std::string kModuleVersionKeyText = kModuleVersionKey;

// For an InstallPath that could not be taken from the registry. Such a line names no adapter
// folder, because there is no path to derive one from. Rows whose remedy is not to set the value
// pass their own.
std::string RefusedInstallPath(const std::string& found, const char* message, const char* change = kSetInstallPath) {
    return "FAIL recovery-manager: " + found + ": qorgroups and qorprobe would end with " + message + "; " + change;
}

// Asked at run time, since the page depends on the locale the tests run under.
std::string Ansi() { return std::to_string(GetACP()); }

// The rows follow the order in which the value is used: the key, then the value's type, length and
// characters, then the folder and the archive it leads to. A fault in reading the value ends the
// line; later faults still show the value that was found.
INSTANTIATE_TEST_SUITE_P(
    RecoveryManager, HostStateTest,
    ::testing::Values(
        Row{"KeyInNeitherView", [](const Host&) { DeleteRegistryKey(RegistryView::Bits64, kRecoveryManagerKey); },
            "recovery-manager",
            [](const Host&) {
                // A missing key has a message of its own, qor0407, and the remedy is an
                // installation. A key that exists but cannot be read or used gives qor0011.
                return RefusedInstallPath("key HKEY_LOCAL_MACHINE\\" + kRecoveryManagerKeyText +
                                              " is in neither registry view",
                                          "qor0407", "install the recovery manager");
            }},
        Row{"KeyIn32BitViewOnly",
            [](const Host& host) {
                // The 64-bit key has to go as well as the 32-bit one be written: while both exist
                // the 64-bit value is the one used, as WritesNothingAndStartsNothing shows with a
                // bad path in the 32-bit view.
                DeleteRegistryKey(RegistryView::Bits64, kRecoveryManagerKey);
                SetRegistryString(RegistryView::Bits32, kRecoveryManagerKey, "InstallPath", host.installPath);
            },
            "recovery-manager",
            [](const Host& host) {
                return "OK recovery-manager: " + FoundValue("InstallPath", host.installPath, "32-bit") +
                       "; adapter folder " + host.adapterDir;
            }},
        Row{"KeyUnreadable", [](const Host&) { DenyRegistryKeyAccess(RegistryView::Bits64, kRecoveryManagerKey); },
            "recovery-manager",
            [](const Host&) {
                // Error 5 is access denied: the key is there, so the line must not call it missing
                // or advise an installation.
                return RefusedInstallPath(
                    "key HKEY_LOCAL_MACHINE\\" + kRecoveryManagerKeyText + " cannot be opened (error 5)", "qor0011");
            }},
        Row{"ValueMissing",
            [](const Host&) { DeleteRegistryValue(RegistryView::Bits64, kRecoveryManagerKey, "InstallPath"); },
            "recovery-manager", [](const Host&) { return RefusedInstallPath("InstallPath is missing", "qor0011"); }},
        Row{"ValueOfAnotherType",
            [](const Host& host) {
                // The text is the healthy one, so only the type can be the cause of the refusal.
                // This helper takes raw bytes, so the closing null is added by hand.
                SetRegistryValue(RegistryView::Bits64, kRecoveryManagerKey, "InstallPath", REG_EXPAND_SZ,
                                 host.installPath + std::string(1, '\0'));
            },
            "recovery-manager",
            [](const Host&) { return RefusedInstallPath("InstallPath is of type 2, not REG_SZ", "qor0011"); }},
        Row{"ValueTooLong", [](const Host&) { SetInstallPath("C:\\" + std::string(300, 'L') + "\\"); },
            "recovery-manager",
            [](const Host&) {
                // The value is 3 + 300 + 1 characters and a null, 305 bytes, which is over the 260
                // that are read.
                return RefusedInstallPath("InstallPath is longer than the 260 bytes the commands read", "qor0011");
            }},
        Row{"ValueTooShort", [](const Host&) { SetInstallPath("C:"); }, "recovery-manager",
            [](const Host&) {
                // Two characters and the null make the 3 bytes of the message.
                return RefusedInstallPath("InstallPath has 3 bytes, too few for the commands", "qor0011");
            }},
        Row{"ValueLookAlike",
            [](const Host&) {
                // A Greek capital omega has no exact counterpart in a Western code page such as
                // 1252, and a conversion may put a similar letter in its place, which would name
                // another folder. It is written as wide text because an ANSI write could not carry
                // it.
                SetRegistryWideString(RegistryView::Bits64, kRecoveryManagerKey, "InstallPath", L"C:\\SR\u03a9\\");
            },
            "recovery-manager",
            [](const Host&) {
                return RefusedInstallPath(
                    "InstallPath holds characters that ANSI code page " + Ansi() + " cannot hold exactly", "qor0011");
            }},
        Row{"NoTrailingBackslash", [](const Host& host) { SetInstallPath(host.root + "\\SRM"); }, "recovery-manager",
            [](const Host& host) {
                // The parts are joined without a separator, as the commands join them, so the
                // folder's last name and the subdirectory's first run together. The row expects
                // both findings in one line: the missing backslash, and the folder that is missing
                // because of it.
                std::string adapter = host.root + "\\SRM" + kAdapterSubdirectory;
                return "FAIL recovery-manager: " + FoundValue("InstallPath", host.root + "\\SRM", "64-bit") +
                       "; InstallPath does not end with a backslash: the commands look for the adapter in " +
                       adapter + "; add the backslash; adapter folder " + adapter +
                       " is missing: qorgroups and qorprobe would end with 1 (java.exe finds no class); install the "
                       "adapter there";
            }},
        Row{"ArchiveMissing", [](const Host& host) { DeleteFileA((host.adapterDir + "SrmAdapter.jar").c_str()); },
            "recovery-manager",
            [](const Host& host) {
                // The folder is there and only the archive is gone, so the line still reports the
                // folder before naming the file.
                return "FAIL recovery-manager: " + FoundValue("InstallPath", host.installPath, "64-bit") +
                       "; adapter folder " + host.adapterDir + "; " + host.adapterDir +
                       "SrmAdapter.jar is missing: qorgroups and qorprobe would end with 1 (java.exe finds no "
                       "class); reinstall the adapter";
            }},
        Row{"FolderWithPercent",
            [](const Host& host) {
                // %TEMP% is meant literally: percent signs are allowed in folder names, but the
                // command interpreter would expand them. The folder and the archive really exist,
                // so the refusal of the character is the only finding.
                std::string installPath = host.root + "\\S%TEMP%M\\";
                MakeDirectories(installPath + kAdapterSubdirectory);
                WriteFileBytes(installPath + kAdapterSubdirectory + "SrmAdapter.jar", "PK");
                SetInstallPath(installPath);
            },
            "recovery-manager",
            [](const Host& host) {
                // Worked out again because the two functions of a row share nothing but the host
                // they are given.
                std::string installPath = host.root + "\\S%TEMP%M\\";
                std::string adapter = installPath + kAdapterSubdirectory;
                return "FAIL recovery-manager: " + FoundValue("InstallPath", installPath, "64-bit") + "; folder " +
                       adapter +
                       " holds a character that the launch refuses (\", %, a line break or a broken double-byte "
                       "character): qorgroups and qorprobe would end with qor0011; install in a folder without "
                       "them; adapter folder " +
                       adapter;
            }}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// Here a state that the next command puts right by itself stays OK, one that leaves something
// behind is WARN, and one in which no record could be written is FAIL.
INSTANTIATE_TEST_SUITE_P(
    Log, HostStateTest,
    ::testing::Values(
        Row{"InstallPathMissingLeavesNoLog",
            [](const Host&) { DeleteRegistryValue(RegistryView::Bits64, kRecoveryManagerKey, "InstallPath"); }, "log",
            [](const Host&) {
                // The log lies under the adapter folder, so a missing InstallPath spoils this
                // check as well as recovery-manager.
                return std::string("FAIL log: the log's place cannot be read from InstallPath: no command would "
                                   "write a log record; ") +
                       kSetInstallPath;
            }},
        Row{"FolderMissing", [](const Host& host) { RemoveTree(host.adapterDir + "log"); }, "log",
            [](const Host& host) {
                // The adapter folder's path ends with a backslash, so the name is added directly.
                return "FAIL log: log folder " + host.adapterDir +
                       "log is missing: no command would write a log record; create it";
            }},
        Row{"LogAndBackup",
            [](const Host& host) {
                // The backup is one byte over the limit of 1048576 on purpose: the limit is for
                // the log, so the line gives the backup's size without a remark.
                WriteFileBytes(host.logPath, std::string(10, 'x'));
                WriteFileBytes(host.logPath + ".bak", std::string(1048577, 'b'));
            },
            "log",
            [](const Host& host) {
                return "OK log: " + host.logPath + ", 10 bytes; backup 1048577 bytes; its lock is free";
            }},
        Row{"LogAtTheLimit", [](const Host& host) { WriteFileBytes(host.logPath, std::string(1048576, 'x')); }, "log",
            [](const Host& host) {
                // Exactly 1048576 bytes, which is 1024 times 1024, is still within the limit.
                // Together with the next row this fixes the comparison as "more than" and not "at
                // least".
                return "OK log: " + host.logPath + ", 1048576 bytes; no backup yet; its lock is free";
            }},
        Row{"LogOverTheLimit", [](const Host& host) { WriteFileBytes(host.logPath, std::string(1048577, 'x')); },
            "log",
            [](const Host& host) {
                // One byte more brings the notice, yet the level stays OK because the next record
                // moves the log by itself.
                return "OK log: " + host.logPath +
                       ", 1048577 bytes; over the 1048576-byte limit: the next record moves it to the backup; no "
                       "backup yet; its lock is free";
            }},
        Row{"LeftoverRotationCopy",
            [](const Host& host) {
                // The empty log has to exist: without it the line would say that the first record
                // creates it, and would not speak of the lock.
                WriteFileBytes(host.logPath, "");
                WriteFileBytes(host.logPath + ".bak.tmp", "half a copy");
            },
            "log",
            [](const Host& host) {
                return "WARN log: " + host.logPath + ", 0 bytes; no backup yet; " + host.logPath +
                       ".bak.tmp is left from a rotation that did not finish: the next rotation makes it anew; it "
                       "may be deleted; its lock is free";
            }},
        Row{"LogIsAFolder", [](const Host& host) { MakeDirectories(host.logPath); }, "log",
            [](const Host& host) {
                // The line ends without a word on the lock, since a folder in the log's place
                // offers no file to lock.
                return "FAIL log: " + host.logPath +
                       " is a folder, not a file: no command would write a log record; remove the folder; no backup "
                       "yet";
            }}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// Gives no level, unlike RefusedInstallPath: the module line joins a finding on the path and one
// on the version, so the caller puts one FAIL in front of both.
std::string RefusedModuleValue(const std::string& found, const char* commands, const char* message,
                               const char* change) {
    return found + ": " + commands + " would end with " + message + "; " + change;
}

constexpr char kInstallModule[] = "install the module";
constexpr char kSetPathName[] = "set PathName (REG_SZ) to the module's installation folder";
constexpr char kSetVersionLevel[] = "set VersionLevel (REG_SZ) to the module's version";
// PathName concerns these commands together, while VersionLevel is read by qormodule -version
// only. That is why the two kinds of refusal name different commands.
constexpr char kPathCommands[] = "qorgroups, qorprobe and qormodule -path";

// Rows with a broken path still expect this part: the version lies under its own key, and one
// fault must not hide what is known about the other.
std::string FoundVersion() { return FoundValue("VersionLevel", kSampleVersion, "64-bit"); }

// The first rows break the path and leave the version whole; the version rows do the reverse. Each
// expected line therefore holds one finding and one healthy half.
INSTANTIATE_TEST_SUITE_P(
    Module, HostStateTest,
    ::testing::Values(
        Row{"PathKeyInNeitherView", [](const Host&) { DeleteRegistryKey(RegistryView::Bits64, kModulePathKey); },
            "module",
            [](const Host&) {
                return "FAIL module: " +
                       RefusedModuleValue("key HKEY_LOCAL_MACHINE\\" + kModulePathKeyText +
                                              " is in neither registry view",
                                          kPathCommands, "qor0410", kInstallModule) +
                       "; " + FoundVersion();
            }},
        Row{"PathNameLookAlike",
            [](const Host&) {
                SetRegistryWideString(RegistryView::Bits64, kModulePathKey, "PathName", L"C:\\Mod\u03a9");
            },
            "module",
            [](const Host&) {
                return "FAIL module: " +
                       RefusedModuleValue("PathName holds characters that ANSI code page " + Ansi() +
                                              " cannot hold exactly",
                                          kPathCommands, "qor0011", kSetPathName) +
                       "; " + FoundVersion();
            }},
        Row{"FolderMissing", [](const Host& host) { RemoveTree(host.moduleDir); }, "module",
            [](const Host& host) {
                // The value itself is readable, so the line shows it first and then the folder it
                // points to.
                return "FAIL module: " + FoundValue("PathName", host.moduleDir, "64-bit") + "; module folder " +
                       host.moduleDir +
                       " is missing: qorgroups and qorprobe would end with 1 (the class finds no module); install "
                       "the module or correct PathName; " +
                       FoundVersion();
            }},
        Row{"PropertiesMissing", [](const Host& host) { RemoveTree(host.moduleDir + "\\sys"); }, "module",
            [](const Host& host) {
                // Only WARN, so the exit code stays 0: the folder is there and one file in it is
                // not.
                return "WARN module: " + FoundValue("PathName", host.moduleDir, "64-bit") + "; folder " +
                       host.moduleDir + "; " + host.moduleDir +
                       "\\sys\\sys.properties is missing: qorgroups would hand the copy-group class a file that is "
                       "not there; reinstall the module; " +
                       FoundVersion();
            }},
        Row{"VersionKeyInNeitherView",
            [](const Host&) { DeleteRegistryKey(RegistryView::Bits64, kModuleVersionKey); }, "module",
            [](const Host& host) {
                return "FAIL module: " + FoundValue("PathName", host.moduleDir, "64-bit") + "; folder " +
                       host.moduleDir + "; " +
                       RefusedModuleValue("key HKEY_LOCAL_MACHINE\\" + kModuleVersionKeyText +
                                              " is in neither registry view",
                                          "qormodule -version", "qor0410", kInstallModule);
            }},
        Row{"VersionOfAnotherType",
            [](const Host&) {
                // The length is given because the text holds nulls; without it the string would
                // end after the first byte. The four bytes are the DWORD 8 in little-endian order,
                // and the type number in the message is REG_DWORD's.
                SetRegistryValue(RegistryView::Bits64, kModuleVersionKey, "VersionLevel", REG_DWORD,
                                 std::string("\x08\0\0\0", 4));
            },
            "module",
            [](const Host& host) {
                return "FAIL module: " + FoundValue("PathName", host.moduleDir, "64-bit") + "; folder " +
                       host.moduleDir + "; " +
                       RefusedModuleValue("VersionLevel is of type 4, not REG_SZ", "qormodule -version", "qor0011",
                                          kSetVersionLevel);
            }}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// The length left for a copy group name depends on both installation folders, so losing one of
// them is enough to leave no figure.
INSTANTIATE_TEST_SUITE_P(
    Launch, HostStateTest,
    ::testing::Values(Row{"WithoutTheModule",
                          [](const Host&) { DeleteRegistryKey(RegistryView::Bits64, kModulePathKey); }, "launch",
                          [](const Host&) {
                              return std::string("FAIL launch: cannot be worked out without both folders (see "
                                                 "recovery-manager and module)");
                          }}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// The interpreter the commands start: the system folder's. Wine cannot show
// a host without cmd.exe there; every other test needs it.
TEST_F(QorCheckTest, InterpreterNamesTheAutoRunItSkips) {
    UniqueHkey key;
    // Creates the key or opens it if the account already has one. A failure stops the test here,
    // since without the value the expected line could not appear.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kCommandProcessorKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                              key.put(), nullptr),
              ERROR_SUCCESS);
    // An array and not a pointer, so that sizeof counts the closing null, which a REG_SZ is stored
    // with.
    const char autoRun[] = "echo planted";
    ASSERT_EQ(RegSetValueExA(key.get(), "AutoRun", 0, REG_SZ, reinterpret_cast<const BYTE*>(autoRun), sizeof autoRun),
              ERROR_SUCCESS);
    ProgramResult result = RunCheck();
    std::string interpreter = SystemFolder() + "\\cmd.exe";
    if (IsRedirected32BitProgram()) interpreter += " (SysWOW64's, through the file system redirector)";
    // The level stays OK: /d makes the interpreter ignore AutoRun, so the value is reported and
    // changes nothing for the commands.
    EXPECT_EQ(LineOf(result.out, "interpreter"),
              "OK interpreter: " + interpreter + "; AutoRun \"echo planted\" of HKEY_CURRENT_USER skipped (/d)");
}

// Held right now by another process: the commands would wait for the lock.
TEST_F(QorCheckTest, LogHeldByAnotherProcessIsAWarning) {
    LogLockHolder holder(LogPath(), Root());
    // Checked before the run, because without a held lock the report would rightly say that it is
    // free and the failure would point at the wrong program.
    ASSERT_TRUE(holder.Holds()) << "the holder never took the lock";

    ProgramResult result = RunCheck();
    // The report is already taken, so the holder is ended before the comparisons and before the
    // test's folder is cleared away.
    holder.Kill();
    // The log has 0 bytes because the holder opened it and wrote no record. The healthy
    // installation has no log at all.
    EXPECT_EQ(LineOf(result.out, "log"),
              "WARN log: " + LogPath() +
                  ", 0 bytes; no backup yet; another process holds the log's lock right now: every command would "
                  "wait for it before its first record; end that process if it does not finish");
    // Waiting for a lock is a delay and not a refusal, so it does not make the check fail.
    EXPECT_EQ(result.exitCode, 0u);
}

// The lock is given back at once: a command right after it writes its records.
TEST_F(QorCheckTest, LockIsGivenBackAtOnce) {
    // qorcheck tries the lock only on a log that exists, so one is made for it to try.
    WriteFileBytes(LogPath(), "");
    RunCheck();
    ProgramResult module = RunCommand("qormodule", {"-version"});
    EXPECT_EQ(module.exitCode, 0u);
    // Both records are from qormodule. A third would mean that qorcheck had written one itself.
    EXPECT_EQ(ReadLogRecords().size(), 2u);
}

// The java.exe that qorcheck names is the one that starts: the stand-in
// reports where it was started from when qorgroups runs in the same state.
TEST_F(QorCheckTest, NamedJavaIsTheOneThatStarts) {
    std::string early = Root() + "\\early";
    MakeDirectories(early);
    CopyFileA(StandInJavaPath().c_str(), (early + "\\java.exe").c_str(), FALSE);
    // A missing folder, then a relative entry (taken from the current folder,
    // the test's root), the stand-in's own folder after them.
    Environment environment = WithSearchPath(Root() + "\\missing;early;" + StandInFolder());
    // The three entries test the order of the search: the first must be passed over, the second
    // must win, and the third would be named if the relative entry were ignored.
    ProgramResult check = RunCheck(environment);
    // The relative entry must appear as a full path, because the reader of the report does not
    // know which folder it started from.
    EXPECT_EQ(LineOf(check.out, "java.exe"), JavaLine(early + "\\java.exe", kStandInBits, "no file version"));

    ProgramResult query = RunCommand("qorgroups", {"query"}, environment);
    EXPECT_EQ(query.exitCode, 0u);
    EXPECT_EQ(JavaStartedFrom(), early + "\\java.exe");
}

// Empty entries are skipped and quotes removed, as Windows' interpreter does;
// a semicolon between quotes is part of a folder's name. Wine's interpreter
// does otherwise (it keeps the quotes, and an empty entry makes it end with 0
// without starting anything), so the commands cannot confirm this row here.
TEST_F(QorCheckTest, EmptyAndQuotedEntriesAreReadAsWindowsReadsThem) {
    std::string folder = Root() + "\\semi;colon";
    MakeDirectories(folder);
    CopyFileA(StandInJavaPath().c_str(), (folder + "\\java.exe").c_str(), FALSE);
    ProgramResult check =
        RunCheck(WithSearchPath(";;\"" + Root() + "\\mis\"sing;;\"" + folder + "\";" + StandInFolder()));
    EXPECT_EQ(LineOf(check.out, "java.exe"), JavaLine(folder + "\\java.exe", kStandInBits, "no file version"));
}

TEST_F(QorCheckTest, NoJavaOnTheSearchPathFails) {
    // The folder exists and is empty, so the search fails for want of the file and not for want of
    // the folder.
    MakeDirectories(Root() + "\\empty");
    Environment environment = WithSearchPath(Root() + "\\empty");
    ProgramResult check = RunCheck(environment);
    EXPECT_EQ(LineOf(check.out, "java.exe"),
              "FAIL java.exe: none on the search path: qorgroups and qorprobe would end with 1 and record 9009 in "
              "the log; add the folder of java.exe to the system PATH");
    EXPECT_EQ(check.exitCode, 1u);
    // The same environment goes to qorgroups, which must end in the way the FAIL line foretold.
    ExpectQueryFindsNoJava(environment);
}

TEST_F(QorCheckTest, JavaFolderIsPassedOverAndTheFileVersionRead) {
    // A folder named java.exe is no program; the next entry holds a program
    // with a version resource (one of ours).
    MakeDirectories(Root() + "\\dir\\java.exe");
    MakeDirectories(Root() + "\\jre\\bin");
    // The qormodule program is never run here; it serves as a file with a known version resource
    // and with this build's word size.
    CopyFileA(ProgramPath("qormodule").c_str(), (Root() + "\\jre\\bin\\java.exe").c_str(), FALSE);
    ProgramResult check = RunCheck(WithSearchPath(Root() + "\\dir;" + Root() + "\\jre\\bin"));
    // The passed-over folder is mentioned in the same line, and the level stays OK because a
    // program was found after it.
    EXPECT_EQ(LineOf(check.out, "java.exe"),
              "OK java.exe: " + Root() + "\\dir\\java.exe is a folder, passed over; " + Root() +
                  "\\jre\\bin\\java.exe, " + ThisProgramBits() + ", file version " QOR_VERSION ".0");
}

// A search path of the longest length an environment variable may have, the
// stand-in's folder last. The entries before it are of one length, so what
// the stand-in's folder leaves over depends on that folder's length: each row
// puts the stand-in in a folder whose entry leaves another remainder, a whole
// period of the entries' length, wherever the tests' folder stands.
constexpr char kSearchPathEntry[] = "C:\\no such folder;";
// Without the closing null the entry has 18 characters, its semicolon included, so the remainders
// run from 0 to 17.
constexpr size_t kSearchPathEntryLength = sizeof kSearchPathEntry - 1;

class LongestSearchPathTest : public QorCheckTest, public ::testing::WithParamInterface<size_t> {
protected:
    // A folder for the stand-in, named so that its entry (";" and the
    // folder) leaves the row's remainder when divided by the entries' length.
    std::string StandInFolderOfRow() const {
        std::string parent = Root() + "\\";
        size_t withoutName = 1 + parent.size();
        // With 21 characters before the name and remainder 5 wanted: 22 % 18 is 4, (5 + 18 - 4) %
        // 18 is 1, so the name gets 2 letters and the entry 23, which leaves 5. Adding the entry
        // length before subtracting keeps the unsigned value from wrapping. The name has 1 to 18
        // letters, so it is not empty.
        size_t nameLength = 1 + (GetParam() + kSearchPathEntryLength - (withoutName + 1) % kSearchPathEntryLength) %
                                    kSearchPathEntryLength;
        return parent + std::string(nameLength, 'j');
    }
};

TEST_P(LongestSearchPathTest, IsSearchedToItsEnd) {
    const std::string folder = StandInFolderOfRow();
    MakeDirectories(folder);
    ASSERT_TRUE(CopyFileA(StandInJavaPath().c_str(), (folder + "\\java.exe").c_str(), FALSE));
    const std::string tail = ";" + folder;
    // Confirms the arithmetic of StandInFolderOfRow; a wrong remainder would test some other row
    // twice without anyone noticing.
    ASSERT_EQ(tail.size() % kSearchPathEntryLength, GetParam());
    const std::string entry = kSearchPathEntry;
    std::string path;
    // Whole entries while the last one, "C:\\" and at least one letter, still fits
    // after them; what the stand-in's folder leaves over goes into that one.
    while (path.size() + entry.size() + 3 + 1 + tail.size() <= 32767) path += entry;
    // The loop leaves room for 1 to 18 letters. With a tail of 36 characters it stops at 1818
    // entries, 32724 characters, so the filler is "C:\" and 4 letters: 32724 + 3 + 4 + 36 = 32767.
    path += "C:\\" + std::string(32767 - path.size() - tail.size() - 3, 'x') + tail;
    ASSERT_EQ(path.size(), 32767u);
    ProgramResult check = RunCheck(WithSearchPath(path));
    EXPECT_EQ(LineOf(check.out, "java.exe"), JavaLine(folder + "\\java.exe", kStandInBits, "no file version"));
}

// The upper end of Range is not included, so there is one row for each remainder from 0 to 17.
INSTANTIATE_TEST_SUITE_P(StandInEntryRemainders, LongestSearchPathTest,
                         ::testing::Range<size_t>(0, kSearchPathEntryLength),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return "Remainder" + std::to_string(info.param);
                         });

// java.exe only in the 64-bit system folder, where some 64-bit Java
// installers put it. The 32-bit programs' interpreter sees SysWOW64 there
// and does not find it; the 64-bit build's does.
class System32JavaTest : public QorCheckTest, public ::testing::WithParamInterface<int> {};

TEST_P(System32JavaTest, IsFoundOnlyWhereTheInterpreterSeesIt) {
    int standInBits = GetParam();
    bool otherWordSize = standInBits != static_cast<int>(sizeof(void*) * 8);
    std::string standIn = StandInOfWordSize(standInBits);
    if (!FileExists(standIn)) GTEST_SKIP() << standIn << " is not built: build the mingw-x86 preset first";
    std::string bits = BitsOfProgram(standInBits);
    // Its destructor takes the file out of the system folder again on every way out of the test,
    // the early return and the skip included.
    FileInSystem32 java(standIn, "java.exe");
    ASSERT_TRUE(java.Copied());
    Environment environment = WithSearchPath(SystemFolder() + ";" + SystemFolder() + "\\wbem");
    ProgramResult check = RunCheck(environment);
    if (IsRedirected32BitProgram()) {
        // The report names the file although the interpreter cannot see it, since an administrator
        // would find it there in Explorer and wonder why it is not used.
        EXPECT_EQ(LineOf(check.out, "java.exe"),
                  "FAIL java.exe: only " + java.Path() + " (" + bits +
                      "), which the 32-bit interpreter does not see (it sees SysWOW64): qorgroups and qorprobe would "
                      "end with 1 and record 9009 in the log; add the Java installation's own bin folder to the "
                      "system PATH");
        EXPECT_EQ(check.exitCode, 1u);
        ExpectQueryFindsNoJava(environment);
        return;
    }
    EXPECT_EQ(LineOf(check.out, "java.exe"), JavaLine(java.Path(), bits, "no file version"));
    // The trial is made only for the other word size, and its record goes to a file of its own,
    // apart from the one that JavaStartedFrom reads. The report has been checked by this point, so
    // a skip gives up only the comparison with qorgroups.
    if (otherWordSize && !CanStartOtherWordSize(Root() + "\\probe-record")) {
        GTEST_SKIP() << "a " << sizeof(void*) * 8 << "-bit program cannot start a program of the other word size "
                     << "on this route: qorgroups would not start it";
    }
    ProgramResult query = RunCommand("qorgroups", {"query"}, environment);
    EXPECT_EQ(query.exitCode, 0u);
    EXPECT_EQ(JavaStartedFrom(), java.Path());
}

INSTANTIATE_TEST_SUITE_P(WordSizes, System32JavaTest, ::testing::Values(32, 64),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "StandIn" + std::to_string(info.param) + "Bit";
                         });

// A stand-in of the other word size on the search path: named with its word
// size, and started by the commands where this route can start it.
TEST_F(QorCheckTest, JavaOfTheOtherWordSizeIsNamedAndStarts) {
    std::string standIn = OtherWordSizeStandIn();
    if (!FileExists(standIn)) GTEST_SKIP() << standIn << " is not built: build the mingw-x86 preset first";
    std::string folder = standIn.substr(0, standIn.rfind('\\'));
    Environment environment = WithSearchPath(folder);
    ProgramResult check = RunCheck(environment);
    EXPECT_EQ(LineOf(check.out, "java.exe"), JavaLine(standIn, BitsOfProgram(OtherWordSize()), "no file version"));
    // Comes after the report's check on purpose: naming the program needs no start, so that part
    // is tested on every route that has the file.
    if (!CanStartOtherWordSize(Root() + "\\probe-record")) {
        GTEST_SKIP() << "a " << sizeof(void*) * 8 << "-bit program cannot start a program of the other word size "
                     << "on this route";
    }
    ProgramResult query = RunCommand("qorgroups", {"query"}, environment);
    EXPECT_EQ(query.exitCode, 0u);
    EXPECT_EQ(JavaStartedFrom(), standIn);
}

// Windows for each processor that qorcheck tells apart, and the java.exe
// programs it starts: x86 programs everywhere, x64 programs on x64 and on
// ARM64, ARM64 programs on ARM64 alone, programs for other processors
// nowhere. Wine answers only its own processor; qorcheck_processor answers
// the row's.
struct NativeProcessor {
    const char* name;
    // Passed on as decimal text in an environment variable, from which qorcheck_processor takes
    // its answer.
    WORD architecture;  // PROCESSOR_ARCHITECTURE_...
    // File machine types, not processor architectures: the two use different numbers, so the set
    // can be matched only against the keys of the test's map.
    std::set<WORD> starts;
};

// Lets a failure show the processor's name instead of the bytes of the struct.
std::ostream& operator<<(std::ostream& stream, const NativeProcessor& processor) {
    return stream << processor.name;
}

class NativeProcessorTest : public QorCheckTest, public ::testing::WithParamInterface<NativeProcessor> {};

TEST_P(NativeProcessorTest, JavaForEachProcessorStartsOnlyWhereWindowsStartsIt) {
    const NativeProcessor& processor = GetParam();
    // The two common machines are described by word size and the others by the machine number of
    // the file header, in four hexadecimal digits. ARMNT is in no processor's set, so it covers
    // the case of a program that starts nowhere.
    const std::map<WORD, std::string> machines{{IMAGE_FILE_MACHINE_I386, "32-bit program"},
                                               {IMAGE_FILE_MACHINE_AMD64, "64-bit program"},
                                               {IMAGE_FILE_MACHINE_ARM64, "program for machine 0xaa64"},
                                               {IMAGE_FILE_MACHINE_ARMNT, "program for machine 0x01c4"}};
    for (const auto& [machine, described] : machines) {
        // A folder for each machine, so that a search path of one entry leads to exactly the
        // program under test.
        std::string folder = Root() + "\\java-" + std::to_string(machine);
        MakeDirectories(folder);
        WriteFileBytes(folder + "\\java.exe", StandInJavaFor(machine));
        Environment environment = WithSearchPath(folder);
        environment["QORTEST_NATIVE_PROCESSOR"] = std::to_string(processor.architecture);
        ProgramResult check = RunCommand("qorcheck_processor", {}, environment);
        // The description is the same whether the program starts or not; only the level and the
        // text after it depend on the processor.
        std::string found = folder + "\\java.exe, " + described + ", no file version";
        if (processor.starts.count(machine) != 0) {
            EXPECT_EQ(LineOf(check.out, "java.exe"), "OK java.exe: " + found) << check.err;
            EXPECT_EQ(check.exitCode, 0u);
        } else {
            // The program is named although it cannot start: the search ends at the first java.exe
            // it meets, so this is the one the commands would fail on.
            EXPECT_EQ(LineOf(check.out, "java.exe"),
                      "FAIL java.exe: " + found +
                          "; Windows cannot start it: qorgroups and qorprobe would end with 1; install a working "
                          "Java and put the folder of its java.exe first on the system PATH")
                << check.err;
            EXPECT_EQ(check.exitCode, 1u);
        }
    }
}

// Each row runs through all the machines of the map, so what a processor refuses is tested as well
// as what it starts.
INSTANTIATE_TEST_SUITE_P(
    Windows, NativeProcessorTest,
    ::testing::Values(
        NativeProcessor{"X86", PROCESSOR_ARCHITECTURE_INTEL, {IMAGE_FILE_MACHINE_I386}},
        NativeProcessor{"X64", PROCESSOR_ARCHITECTURE_AMD64, {IMAGE_FILE_MACHINE_I386, IMAGE_FILE_MACHINE_AMD64}},
        NativeProcessor{"Arm64", PROCESSOR_ARCHITECTURE_ARM64,
                        {IMAGE_FILE_MACHINE_I386, IMAGE_FILE_MACHINE_AMD64, IMAGE_FILE_MACHINE_ARM64}},
        NativeProcessor{"Itanium", PROCESSOR_ARCHITECTURE_IA64, {IMAGE_FILE_MACHINE_I386}}),
    [](const ::testing::TestParamInfo<NativeProcessor>& info) { return std::string(info.param.name); });

// Wine derives a folder's access list from its unix mode: the build made
// this folder with mode 777 (tests/qorcheck/CMakeLists.txt), which Wine shows
// as Everyone may write. A list that cannot be read, or one that Windows
// would show with a deny entry, Wine cannot make.
std::string FolderEveryoneWrites() { return FromBuildMachine(QOR_FOLDER_EVERYONE_WRITES); }

TEST_F(QorCheckTest, JavaInAFolderEveryoneMayWriteIsAWarning) {
    std::string folder = FolderEveryoneWrites();
    std::string java = folder + "\\java.exe";
    // This folder belongs to the build and not to the test's root, so the copy is not cleared away
    // with the rest.
    ASSERT_TRUE(CopyFileA(StandInJavaPath().c_str(), java.c_str(), FALSE));
    ProgramResult check = RunCheck(WithSearchPath(folder));
    // Deleted before the comparisons, so that a failure does not leave a java.exe in the shared
    // folder.
    DeleteFileA(java.c_str());
    EXPECT_EQ(LineOf(check.out, "java.exe"),
              "WARN java.exe: " + java + ", " + kStandInBits +
                  ", no file version; users who are not administrators may write to " + folder +
                  ": the elevated commands would start any java.exe put there; let only administrators write to it");
    // The commands would run, so a folder open to others is a warning and leaves the exit code at
    // 0.
    EXPECT_EQ(check.exitCode, 0u);
}

// The figure is the qorgroups' own: a name of that length runs, one longer is
// refused as a wrong command line.
TEST_F(QorCheckTest, LaunchFigureIsTheLongestNameQorgroupsRuns) {
    ProgramResult check = RunCheck();
    std::string line = LineOf(check.out, "launch");
    const std::string prefix = "OK launch: a copy group name may have up to ";
    // Checks that the line begins with the prefix. It must stop the test, because the number is
    // cut out behind the prefix, and any other line would give nonsense or an exception.
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
    // The conversion stops at the first character that is no digit, so the rest of the line does
    // no harm here; the next check covers it.
    size_t longest = std::stoul(line.substr(prefix.size()));
    EXPECT_EQ(line, prefix + std::to_string(longest) +
                        " characters (qorgroups change -cg NAME -notest, today's folders)");

    ProgramResult fits = RunCommand("qorgroups", {"change", "-cg", std::string(longest, 'G'), "-notest"});
    EXPECT_EQ(fits.exitCode, 0u);
    EXPECT_EQ(JavaReceived().at(11), std::string(longest, 'G'));
    // One character more must be refused. Together with the run above this makes the figure exact:
    // neither too generous nor too cautious.
    ProgramResult tooLong = RunCommand("qorgroups", {"change", "-cg", std::string(longest + 1, 'G'), "-notest"});
    EXPECT_EQ(tooLong.exitCode, 1u);
    EXPECT_EQ(tooLong.err, AsCaptured(kQorGroupsUsage) + "\r\n" + kArgumentsIncorrect + "\r\n");
}

TEST_F(QorCheckTest, RefusedRightsFailWithWhatTheCommandsWouldSay) {
    // A separate program that reports the rights as refused, because the test account itself has
    // them. Only its rights line is compared.
    ProgramResult result = RunCommand("qorcheck_refused", {});
    EXPECT_EQ(LineOf(result.out, "rights"),
              "FAIL rights: not an elevated member of Administrators (error 5): qorgroups and qorprobe would end "
              "with qor0013; run them from an elevated prompt of an administrator");
    EXPECT_EQ(result.exitCode, 1u);
}

// Everything a diagnosis could touch, read back: every file of the log
// folder and every value of both products' keys in both views.
std::map<std::string, std::string> LogFolderFiles(const std::string& folder) {
    std::map<std::string, std::string> files;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    // A folder that cannot be listed gives an empty map, as an empty folder does.
    if (search == INVALID_HANDLE_VALUE) return files;
    do {
        // Leaves out subfolders, and with them the "." and ".." entries that a search returns.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            files[found.cFileName] = ReadFileBytes(folder + "\\" + found.cFileName);
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return files;
}

TEST_F(QorCheckTest, WritesNothingAndStartsNothing) {
    // The planted state gives qorcheck something to tidy up in each place: a log whose last line
    // is unfinished, a backup, a leftover copy and a second InstallPath in the other view.
    WriteFileBytes(LogPath(), "a line without its end");
    WriteFileBytes(BackupPath(), std::string(100, 'b'));
    WriteFileBytes(BackupPath() + ".tmp", "half a copy");
    SetRegistryString(RegistryView::Bits32, kRecoveryManagerKey, "InstallPath", "C:\\Elsewhere\\");
    std::map<std::string, std::string> filesBefore = LogFolderFiles(AdapterDir() + "log");
    std::map<std::string, std::string> valuesBefore = InstallationRegistryValues();
    WIN32_FILE_ATTRIBUTE_DATA logBefore;
    // The write time is kept besides the content, because writing the same bytes again would leave
    // the content equal.
    ASSERT_TRUE(GetFileAttributesExA(LogPath().c_str(), GetFileExInfoStandard, &logBefore));

    ProgramResult result = RunCheck();
    // The leftover copy brings only a warning, and the bad path in the 32-bit view is not used, so
    // the exit code stays 0.
    EXPECT_EQ(result.exitCode, 0u) << result.out;
    EXPECT_EQ(LogFolderFiles(AdapterDir() + "log"), filesBefore);
    EXPECT_EQ(InstallationRegistryValues(), valuesBefore);
    WIN32_FILE_ATTRIBUTE_DATA logAfter;
    ASSERT_TRUE(GetFileAttributesExA(LogPath().c_str(), GetFileExInfoStandard, &logAfter));
    EXPECT_EQ(CompareFileTime(&logBefore.ftLastWriteTime, &logAfter.ftLastWriteTime), 0);
    // The java.exe check must get word size and version by reading the file; running it would have
    // left this record.
    EXPECT_FALSE(FileExists(JavaRecordPath())) << "a stand-in was started";
}

// The guide's table of checks gives, in the same words, the remedies of the
// lines that the agreement table cannot bring about under Wine or leaves
// out; it holds the others to the guide row by row.
TEST(QorCheckGuideTest, GivesTheRemediesOfTheLinesTheAgreementTableLeavesOut) {
    // Each pair is a check's name and a remedy. One remedy may stand under two checks, so the
    // guide is asked about the pair and not about the words alone.
    const std::vector<std::pair<const char*, const char*>> remedies{
        {"rights", "run them from an elevated prompt of an administrator"},
        {"recovery-manager", "add the backslash"},
        {"recovery-manager", "install in a folder without them"},
        {"log", "let administrators write to it and end what holds it"},
        {"log", "end that process if it does not finish"},
        {"module", "install in a folder without them"},
        {"interpreter", "repair Windows"},
        {"java.exe", "add the Java installation's own bin folder to the system PATH"},
    };
    for (const auto& [check, remedy] : remedies) {
        // A missing remedy does not end the loop, so one run lists all the gaps in the guide.
        EXPECT_TRUE(GuideGivesRemedy(check, remedy)) << check << ": " << remedy;
    }
}

}  // namespace

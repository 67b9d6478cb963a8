// qorcheck's verdict against what the commands then do, state by state.
//
// Each row breaks the host one way (a registry value, a file or folder the
// commands use, java.exe, the log and its backup, the search path) and runs,
// in that state, qorcheck and then every command it speaks for: qorgroups
// query, qorprobe 192.0.2.1, qormodule -path and -version, and one record
// written past the rotation limit. The comparison is read from qorcheck's own
// words, not from the row:
// - every FAIL names what fails: the commands it says "would end with" a
//   message or code end with 1 and that message or code, "no command would
//   write a log record" means the log gains no record, "the log cannot
//   rotate" means a log over the limit does not rotate;
// - a command that no FAIL names succeeds, and its records reach the log;
// - with no FAIL and no WARN about the rotation, a log past the limit rotates.
// Each line that is not OK must also name the cause the row made (missing, a
// file, a folder, held, too long, ...) and, after it, the remedy that the
// administrator's guide gives for it in its table of checks, in the same
// words.
// The row itself names which lines are not OK, so a verdict that changes
// shows too. A row whose behaviour Wine cannot show as Windows would says so;
// there qorcheck is held to Windows' rule by its lines, and the commands are
// not compared.
//
// The stand-in java.exe plays the adapter's class too (QORTEST_JAVA_AS_CLASS):
// it fails where the archive or a folder it is handed is missing.
#include "Files.h"
#include "InstallationKeys.h"
#include "LogLockHolder.h"
#include "LogSizeLimit.h"
#include "QorCheckReport.h"
#include "SampleInstallation.h"
#include "Win32Owners.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

using Host = InstallationFolders;

// What a row arranged and keeps while the programs run.
struct HostState {
    Environment environment;
    std::vector<UniqueFile> heldFiles;  // held open until the row ends
};

// What one line of qorcheck must say of the state a row made: the cause as
// the line words it ("is missing", "is a file, not a folder", "is held open",
// ...), and after it the remedy, which the guide's table must give for that
// check in the same words. Empty where the line has no remedy of its own.
struct Claim {
    const char* check;
    std::string cause;
    std::string remedy;
};

struct AgreementRow {
    using Arrange = std::function<void(const Host&, HostState*)>;
    using Line = std::function<std::string(const Host&)>;
    AgreementRow(const char* name, Arrange arrange, std::vector<std::string> notOk, std::vector<Claim> claims = {},
                 const char* wineDiffers = nullptr, Line line = {})
        : name(name), arrange(std::move(arrange)), notOk(std::move(notOk)), claims(std::move(claims)),
          wineDiffers(wineDiffers), line(std::move(line)) {}

    const char* name;
    std::function<void(const Host&, HostState*)> arrange;
    // qorcheck's lines that are not OK, "WORD check" each, in report order.
    std::vector<std::string> notOk;
    // What those lines say, at least one claim for each of them.
    std::vector<Claim> claims;
    // Why Wine cannot show what Windows does here; nullptr where it can.
    const char* wineDiffers = nullptr;
    // The whole line of the first check that is not OK, where the row pins
    // it down.
    std::function<std::string(const Host&)> line;
};

std::ostream& operator<<(std::ostream& stream, const AgreementRow& row) { return stream << row.name; }

struct Command {
    const char* announced;  // how qorcheck names it
    const char* program;
    std::vector<std::string> arguments;
};

const std::vector<Command>& Commands() {
    static const std::vector<Command> commands{
        {"qorgroups", "qorgroups", {"query"}},
        {"qorprobe", "qorprobe", {"192.0.2.1"}},
        {"qormodule -path", "qormodule", {"-path"}},
        {"qormodule -version", "qormodule", {"-version"}},
    };
    return commands;
}

// What qorcheck's FAIL lines announce.
struct Announced {
    // Command -> the message id or exit code it would end with; with the
    // code it would record in the log after a "/" ("1/9009").
    std::map<std::string, std::string> ends;
    bool logLosesRecords = false;
    bool logStopsRotating = false;
    std::vector<std::string> unnamed;  // FAIL lines that name nothing that fails
};

Announced ReadAnnouncements(const std::vector<CheckLine>& lines) {
    static const std::string name = "(?:qorgroups|qorprobe|qormodule -path|qormodule -version)";
    static const std::regex wouldEnd("(" + name + "(?:(?:, | and )" + name +
                                     ")*) would end with (qor[0-9]{4}|1)( and record ([0-9]+) in the log)?");
    static const std::regex oneName(name);
    Announced announced;
    for (const CheckLine& line : lines) {
        if (line.verdict != "FAIL") continue;
        bool named = false;
        for (std::sregex_iterator match(line.text.begin(), line.text.end(), wouldEnd), end; match != end; ++match) {
            std::string outcome = (*match)[2].str();
            if ((*match)[4].matched) outcome += "/" + (*match)[4].str();
            std::string commands = (*match)[1].str();
            for (std::sregex_iterator command(commands.begin(), commands.end(), oneName); command != end; ++command) {
                announced.ends[command->str()] = outcome;
            }
            named = true;
        }
        if (line.text.find("no command would write a log record") != std::string::npos) {
            announced.logLosesRecords = named = true;
        }
        if (line.text.find("the log cannot rotate") != std::string::npos) announced.logStopsRotating = named = true;
        // A line that can only be worked out from others points at them.
        if (line.text.find("(see ") != std::string::npos) named = true;
        if (!named) announced.unnamed.push_back(line.check);
    }
    return announced;
}

// Each line names the cause the row made and then its remedy, the guide's.
void ExpectClaims(const std::vector<CheckLine>& lines, const std::vector<std::string>& notOk,
                  const std::vector<Claim>& claims) {
    for (const std::string& line : notOk) {
        std::string check = line.substr(line.find(' ') + 1);
        bool claimed = false;
        for (const Claim& claim : claims) claimed = claimed || check == claim.check;
        EXPECT_TRUE(claimed) << "the row makes no claim of " << line;
    }
    for (const Claim& claim : claims) {
        std::string text;
        for (const CheckLine& line : lines) {
            if (line.check == claim.check) text = line.text;
        }
        size_t cause = text.find(claim.cause);
        EXPECT_NE(cause, std::string::npos) << claim.check << " does not say \"" << claim.cause << "\": " << text;
        if (cause == std::string::npos || claim.remedy.empty()) continue;
        EXPECT_NE(text.find("; " + claim.remedy, cause), std::string::npos)
            << claim.check << " does not give \"" << claim.remedy << "\" after \"" << claim.cause << "\": " << text;
        EXPECT_TRUE(GuideGivesRemedy(claim.check, claim.remedy))
            << "the guide's table does not give \"" << claim.remedy << "\" for " << claim.check;
    }
}

bool WarnsOfRotation(const std::vector<CheckLine>& lines) {
    for (const CheckLine& line : lines) {
        if (line.verdict == "WARN" && line.text.find("cannot rotate") != std::string::npos) return true;
    }
    return false;
}

// Each command run writes one start record (the launch line's record begins
// the same way, with "java.exe").
size_t StartRecords(const std::string& bytes) {
    const std::string start = "qor0100 Execution of the command started. Parameter=qor";
    size_t count = 0;
    for (size_t at = bytes.find(start); at != std::string::npos; at = bytes.find(start, at + 1)) ++count;
    return count;
}

std::string Describe(const ProgramResult& result) {
    std::string text = "exit " + std::to_string(result.exitCode);
    if (!result.err.empty()) text += ", " + result.err.substr(0, result.err.find("\r\n"));
    return text;
}

class AgreementTest : public SampleInstallation {
protected:
    void SetUp() override {
        SampleInstallation::SetUp();
        if (IsSkipped()) return;
        CompleteInstallation();
    }

    HostState FreshState() const {
        HostState state;
        state.environment = CommandEnvironment();
        state.environment["QORTEST_JAVA_AS_CLASS"] = "1";
        return state;
    }

    // The commands whose start reached the log or its backup.
    size_t RecordedStarts() const { return StartRecords(ReadLog()) + StartRecords(ReadFileBytes(BackupPath())); }

    // Brings a log that commands can write past the limit, keeping what it
    // holds: the next record must move it to the backup. Returns the log as
    // it then stands.
    std::string BringPastTheLimit() const {
        std::string log = ReadLog();
        if (log.size() <= kLogSizeLimit) log += LogOfSize(kLogSizeLimit + 1 - log.size());
        WriteFileBytes(LogPath(), log);
        return log;
    }
    // Whether the record that followed moved `log` to the backup and started
    // the log anew.
    bool Rotated(const std::string& log) const {
        return ReadFileBytes(BackupPath()) == log && ReadLog().size() < log.size();
    }
};

class AgreementTableTest : public AgreementTest, public ::testing::WithParamInterface<AgreementRow> {};

TEST_P(AgreementTableTest, VerdictAgreesWithTheCommands) {
    const AgreementRow& row = GetParam();
    HostState state = FreshState();
    row.arrange(Folders(), &state);

    ProgramResult check = RunCommand("qorcheck", {}, state.environment);
    std::vector<CheckLine> lines = ParseCheckLines(check.out);
    ASSERT_EQ(lines.size(), 8u) << check.out;
    std::vector<std::string> notOk;
    for (const CheckLine& line : lines) {
        if (line.verdict != "OK") notOk.push_back(line.verdict + " " + line.check);
    }
    EXPECT_EQ(notOk, row.notOk) << check.out;
    bool failed = false;
    for (const std::string& line : notOk) failed = failed || line.rfind("FAIL", 0) == 0;
    EXPECT_EQ(check.exitCode, failed ? 1u : 0u);
    if (row.line) {
        std::string first = notOk.front().substr(notOk.front().find(' ') + 1);
        EXPECT_EQ(LineOf(check.out, first), row.line(Folders()));
    }
    ExpectClaims(lines, notOk, row.claims);
    Announced announced = ReadAnnouncements(lines);
    EXPECT_EQ(announced.unnamed, std::vector<std::string>{}) << "FAIL lines that name nothing that fails\n"
                                                             << check.out;
    std::string verdict = notOk.empty() ? "all OK" : "";
    for (const std::string& line : notOk) verdict += (verdict.empty() ? "" : ", ") + line;
    if (row.wineDiffers != nullptr) {
        std::cout << "[agreement] " << row.name << " | " << verdict << " | not compared: " << row.wineDiffers
                  << "\n";
        return;
    }

    size_t startsBefore = RecordedStarts();
    std::string behaviour;
    // The last command writes its records past the limit where the log takes
    // records at all: it rotates the log, unless qorcheck said it cannot.
    std::string pastTheLimit;
    for (const Command& command : Commands()) {
        if (&command == &Commands().back() && !announced.logLosesRecords) pastTheLimit = BringPastTheLimit();
        ProgramResult result = RunCommand(command.program, command.arguments, state.environment);
        behaviour += std::string(behaviour.empty() ? "" : "; ") + command.announced + ": " + Describe(result);
        auto end = announced.ends.find(command.announced);
        if (end == announced.ends.end()) {
            EXPECT_EQ(result.exitCode, 0u) << command.announced << " failed, and no FAIL said it would\n"
                                           << check.out << result.err;
            continue;
        }
        EXPECT_EQ(result.exitCode, 1u) << command.announced << " did not fail as announced\n" << check.out;
        const std::string& outcome = end->second;
        if (outcome.rfind("qor", 0) == 0) {
            EXPECT_EQ(result.err.find(outcome + " "), 0u) << command.announced << ": " << result.err;
        }
        size_t slash = outcome.find('/');
        if (slash != std::string::npos && !announced.logLosesRecords) {
            EXPECT_NE(ReadLog().find("Return code=" + outcome.substr(slash + 1)), std::string::npos)
                << command.announced;
        }
    }
    if (announced.logLosesRecords) {
        // Held files are let go first: what the log holds can be read then.
        state.heldFiles.clear();
        size_t recorded = RecordedStarts() - startsBefore;
        EXPECT_EQ(recorded, 0u) << ReadLog();
        behaviour += "; no record logged";
    } else {
        size_t recorded = RecordedStarts() - startsBefore;
        EXPECT_EQ(recorded, Commands().size()) << ReadLog();
        behaviour += "; " + std::to_string(recorded) + " of " + std::to_string(Commands().size()) +
                     " start records logged";
        bool rotated = Rotated(pastTheLimit);
        EXPECT_EQ(rotated, !announced.logStopsRotating && !WarnsOfRotation(lines)) << check.out;
        behaviour += rotated ? "; a log past the limit rotated" : "; a log past the limit did not rotate";
    }
    std::cout << "[agreement] " << row.name << " | " << verdict << " | " << behaviour << "\n";
}

// Registry states. InstallPath and VersionLevel are read by different
// commands, so one row breaks both the same way; PathName, which qorgroups
// reads after InstallPath, has rows of its own.
void SetValue(const char* key, const char* name, const std::string& text) {
    SetRegistryString(RegistryView::Bits64, key, name, text);
}

// One value of the sample installation: where it is and what it holds.
struct SampleValue {
    const char* key;
    const char* name;
    std::string text;
};

using ValueChange = void (*)(const SampleValue&);

SampleValue InstallPathOf(const Host& host) { return {kRecoveryManagerKey, kInstallPathValue, host.installPath}; }
SampleValue PathNameOf(const Host& host) { return {kModulePathKey, kPathNameValue, host.moduleDir}; }
SampleValue VersionLevel() { return {kModuleVersionKey, kVersionLevelValue, kSampleVersion}; }

// Breaks InstallPath and VersionLevel the same way.
std::function<void(const Host&, HostState*)> BothValues(ValueChange change) {
    return [change](const Host& host, HostState*) {
        change(InstallPathOf(host));
        change(VersionLevel());
    };
}

std::function<void(const Host&, HostState*)> PathName(ValueChange change) {
    return [change](const Host& host, HostState*) { change(PathNameOf(host)); };
}

void Missing(const SampleValue& value) { DeleteRegistryValue(RegistryView::Bits64, value.key, value.name); }
void OfAnotherType(const SampleValue& value) {
    SetRegistryValue(RegistryView::Bits64, value.key, value.name, REG_EXPAND_SZ, value.text + '\0');
}
void TooLong(const SampleValue& value) { SetValue(value.key, value.name, "C:\\" + std::string(300, 'L') + "\\"); }
void TooShort(const SampleValue& value) { SetValue(value.key, value.name, "C"); }
void Inexact(const SampleValue& value) {
    SetRegistryWideString(RegistryView::Bits64, value.key, value.name, L"C:\\SR\u03a9\\");
}
// The key only in the 32-bit view: the lookups and the log fall back to it.
void In32BitViewOnly(const SampleValue& value) {
    DeleteRegistryKey(RegistryView::Bits64, value.key);
    SetRegistryString(RegistryView::Bits32, value.key, value.name, value.text);
}
// The value only in the 32-bit view, its key still in the 64-bit one: the
// key was found, so there is no fallback.
void ValueIn32BitViewOnly(const SampleValue& value) {
    DeleteRegistryValue(RegistryView::Bits64, value.key, value.name);
    SetRegistryString(RegistryView::Bits32, value.key, value.name, value.text);
}
void KeyMissing(const SampleValue& value) { DeleteRegistryKey(RegistryView::Bits64, value.key); }
void KeyUnreadable(const SampleValue& value) { DenyRegistryKeyAccess(RegistryView::Bits64, value.key); }

const std::vector<std::string> kRegistryRefused{"FAIL recovery-manager", "FAIL log", "FAIL module", "FAIL launch"};
const std::vector<std::string> kPathNameRefused{"FAIL module", "FAIL launch"};

constexpr char kSetInstallPath[] =
    "set InstallPath (REG_SZ) to the recovery manager's installation folder, ending with a backslash";
constexpr char kSetPathName[] = "set PathName (REG_SZ) to the module's installation folder";
constexpr char kSetVersionLevel[] = "set VersionLevel (REG_SZ) to the module's version";
constexpr char kInstallModule[] = "install the module";
const Claim kLogNotLocated{"log", "the log's place cannot be read from InstallPath", kSetInstallPath};
const Claim kLaunchWithoutFolders{"launch", "cannot be worked out without both folders", ""};
const Claim kLogFolderMissing{"log", "is missing", "create it"};

// InstallPath and VersionLevel refused for the same cause. The log is
// located by a reading of its own, which takes a longer InstallPath: there
// its line is about the folder found.
std::vector<Claim> BothRefused(const std::string& valueCause, const Claim& log = kLogNotLocated) {
    return {{"recovery-manager", "InstallPath " + valueCause, kSetInstallPath},
            log,
            {"module", "VersionLevel " + valueCause, kSetVersionLevel},
            kLaunchWithoutFolders};
}
// Both keys refused for the same cause, each with its own remedy.
std::vector<Claim> BothKeys(const std::string& keyCause, const char* installRecoveryManager,
                            const char* installModule) {
    return {{"recovery-manager", keyCause, installRecoveryManager},
            kLogNotLocated,
            {"module", keyCause, installModule},
            kLaunchWithoutFolders};
}
std::vector<Claim> PathNameRefused(const std::string& cause, const char* remedy = kSetPathName) {
    return {{"module", cause, remedy}, kLaunchWithoutFolders};
}

INSTANTIATE_TEST_SUITE_P(
    Registry, AgreementTableTest,
    ::testing::Values(
        AgreementRow{"InstallPathAndVersionLevelMissing", BothValues(Missing), kRegistryRefused,
                     BothRefused("is missing")},
        AgreementRow{"InstallPathAndVersionLevelOfAnotherType", BothValues(OfAnotherType), kRegistryRefused,
                     BothRefused("is of type 2, not REG_SZ")},
        AgreementRow{"InstallPathAndVersionLevelTooLong", BothValues(TooLong), kRegistryRefused,
                     BothRefused("is longer than the 260 bytes", kLogFolderMissing)},
        AgreementRow{"InstallPathTooShort", [](const Host& host, HostState*) { TooShort(InstallPathOf(host)); },
                     {"FAIL recovery-manager", "FAIL log", "FAIL launch"},
                     {{"recovery-manager", "InstallPath has 2 bytes, too few", kSetInstallPath}, kLogNotLocated,
                      kLaunchWithoutFolders}},
        AgreementRow{"InstallPathAndVersionLevelInexact", BothValues(Inexact), kRegistryRefused,
                     BothRefused("holds characters that ANSI code page")},
        // The healthy row: nothing refused, an empty log.
        AgreementRow{"KeysIn32BitViewOnlyAndAnEmptyLog",
                     [](const Host& host, HostState*) {
                         In32BitViewOnly(InstallPathOf(host));
                         In32BitViewOnly(PathNameOf(host));
                         In32BitViewOnly(VersionLevel());
                         WriteFileBytes(host.logPath, "");
                     },
                     {}},
        AgreementRow{"ValuesIn32BitViewOnly", BothValues(ValueIn32BitViewOnly), kRegistryRefused,
                     BothRefused("is missing")},
        AgreementRow{"KeysInNeitherView", BothValues(KeyMissing), kRegistryRefused,
                     BothKeys("is in neither registry view", "install the recovery manager", kInstallModule)},
        AgreementRow{"KeysUnreadable", BothValues(KeyUnreadable), kRegistryRefused,
                     BothKeys("cannot be opened (error", kSetInstallPath, kSetVersionLevel)},
        AgreementRow{"PathNameMissing", PathName(Missing), kPathNameRefused, PathNameRefused("PathName is missing")},
        AgreementRow{"PathNameOfAnotherType", PathName(OfAnotherType), kPathNameRefused,
                     PathNameRefused("PathName is of type 2, not REG_SZ")},
        AgreementRow{"PathNameTooLong", PathName(TooLong), kPathNameRefused,
                     PathNameRefused("PathName is longer than the 260 bytes")},
        AgreementRow{"PathNameTooShort", PathName(TooShort), kPathNameRefused,
                     PathNameRefused("PathName has 2 bytes, too few")},
        AgreementRow{"PathNameInexact", PathName(Inexact), kPathNameRefused,
                     PathNameRefused("PathName holds characters that ANSI code page")},
        AgreementRow{"PathNameIn32BitViewOnly", PathName(ValueIn32BitViewOnly), kPathNameRefused,
                     PathNameRefused("PathName is missing")},
        AgreementRow{"PathNameKeyInNeitherView", PathName(KeyMissing), kPathNameRefused,
                     PathNameRefused("is in neither registry view", kInstallModule)},
        AgreementRow{"PathNameKeyUnreadable", PathName(KeyUnreadable), kPathNameRefused,
                     PathNameRefused("cannot be opened (error")}),
    [](const ::testing::TestParamInfo<AgreementRow>& info) { return std::string(info.param.name); });

std::string WithoutTrailingBackslash(const std::string& folder) { return folder.substr(0, folder.size() - 1); }

void FileInPlaceOfFolder(const std::string& folder) {
    RemoveTree(folder);
    WriteFileBytes(folder, "not a folder");
}

void FolderInPlaceOfFile(const std::string& file) {
    DeleteFileA(file.c_str());
    MakeDirectories(file);
}

// Holds a file open as another program would, with the sharing given.
void Hold(const std::string& path, DWORD access, DWORD sharing, HostState* state) {
    UniqueFile file(CreateFileA(path.c_str(), access, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file.valid()) << path << " could not be held: " << GetLastError();
    state->heldFiles.push_back(std::move(file));
}

std::string ArchiveOf(const Host& host) { return host.adapterDir + "SrmAdapter.jar"; }
std::string PropertiesOf(const Host& host) { return host.moduleDir + "\\sys\\sys.properties"; }
std::string BackupOf(const Host& host) { return host.logPath + ".bak"; }
std::string OverTheLimit() { return LogOfSize(kLogSizeLimit + 1); }

constexpr char kInstallModuleOrCorrect[] = "install the module or correct PathName";
constexpr char kRemoveOrEnd[] = "remove it or end what holds it";

INSTANTIATE_TEST_SUITE_P(
    Files, AgreementTableTest,
    ::testing::Values(
        AgreementRow{"AdapterFolderMissing",
                     [](const Host& host, HostState*) { RemoveTree(WithoutTrailingBackslash(host.adapterDir)); },
                     {"FAIL recovery-manager", "FAIL log"},
                     {{"recovery-manager", "is missing", "install the adapter there"}, kLogFolderMissing}},
        AgreementRow{"AdapterFolderIsAFile",
                     [](const Host& host, HostState*) {
                         FileInPlaceOfFolder(WithoutTrailingBackslash(host.adapterDir));
                     },
                     {"FAIL recovery-manager", "FAIL log"},
                     {{"recovery-manager", "is a file, not a folder",
                       "move the file away and install the adapter there"},
                      kLogFolderMissing}},
        AgreementRow{"ArchiveMissing", [](const Host& host, HostState*) { DeleteFileA(ArchiveOf(host).c_str()); },
                     {"FAIL recovery-manager"},
                     {{"recovery-manager", "SrmAdapter.jar is missing", "reinstall the adapter"}}},
        AgreementRow{"ArchiveAndPropertiesAreFolders",
                     [](const Host& host, HostState*) {
                         FolderInPlaceOfFile(ArchiveOf(host));
                         FolderInPlaceOfFile(PropertiesOf(host));
                     },
                     {"FAIL recovery-manager", "WARN module"},
                     {{"recovery-manager", "SrmAdapter.jar is a folder, not the adapter's archive",
                       "reinstall the adapter"},
                      {"module", "sys.properties is a folder, not a file", "reinstall the module"}}},
        AgreementRow{"ModuleFolderMissing", [](const Host& host, HostState*) { RemoveTree(host.moduleDir); },
                     {"FAIL module"},
                     {{"module", "is missing", kInstallModuleOrCorrect}}},
        AgreementRow{"ModuleFolderIsAFile", [](const Host& host, HostState*) { FileInPlaceOfFolder(host.moduleDir); },
                     {"FAIL module"},
                     {{"module", "is a file, not a folder", kInstallModuleOrCorrect}}},
        AgreementRow{"PropertiesMissing", [](const Host& host, HostState*) { DeleteFileA(PropertiesOf(host).c_str()); },
                     {"WARN module"},
                     {{"module", "sys.properties is missing", "reinstall the module"}}},
        AgreementRow{"LogFolderMissing", [](const Host& host, HostState*) { RemoveTree(host.adapterDir + "log"); },
                     {"FAIL log"},
                     {kLogFolderMissing}},
        AgreementRow{"LogFolderIsAFile",
                     [](const Host& host, HostState*) { FileInPlaceOfFolder(host.adapterDir + "log"); },
                     {"FAIL log"},
                     {{"log", "is a file, not a folder", "move the file away and create the folder"}},
                     nullptr,
                     [](const Host& host) {
                         return "FAIL log: log folder " + host.adapterDir +
                                "log is a file, not a folder: no command would write a log record; move the file "
                                "away and create the folder";
                     }},
        AgreementRow{"LogIsAFolder", [](const Host& host, HostState*) { MakeDirectories(host.logPath); },
                     {"FAIL log"},
                     {{"log", "sracmd.log is a folder, not a file", "remove the folder"}}},
        AgreementRow{"LogHeldWithoutSharing",
                     [](const Host& host, HostState* state) {
                         WriteFileBytes(host.logPath, "");
                         Hold(host.logPath, GENERIC_READ, 0, state);
                     },
                     {"FAIL log"},
                     {{"log", "sracmd.log is held open by another process", "end what holds it"}}},
        // Under this Wine the null device opens for reading and writing, and
        // refuses the lock with error 1.
        AgreementRow{"LogIsTheNullDevice",
                     [](const Host&, HostState*) {
                         SetValue(kRecoveryManagerKey, kInstallPathValue,
                                  FromBuildMachine(QOR_NULL_DEVICE_LOG_INSTALLATION) + "\\");
                     },
                     {"FAIL log"},
                     {{"log", "the log's lock cannot be taken", ""}},
                     nullptr,
                     [](const Host&) {
                         return "FAIL log: " + FromBuildMachine(QOR_NULL_DEVICE_LOG_INSTALLATION) + "\\" +
                                kAdapterSubdirectory +
                                "log\\sracmd.log, 0 bytes; no backup yet; the log's lock cannot be taken (error 1): no "
                                "command would write a log record";
                     }},
        AgreementRow{"LogOverTheLimitBackupPlaceIsAFolder",
                     [](const Host& host, HostState*) {
                         WriteFileBytes(host.logPath, OverTheLimit());
                         MakeDirectories(BackupOf(host));
                     },
                     {"FAIL log"},
                     {{"log", ".bak is a folder", kRemoveOrEnd}},
                     nullptr,
                     [](const Host& host) {
                         return "FAIL log: " + host.logPath +
                                ", 1048577 bytes; over the 1048576-byte limit; " +
                                BackupOf(host) +
                                " is a folder: the log cannot rotate and grows with every record; remove it or end "
                                "what holds it; its lock is free";
                     }},
        AgreementRow{"BackupPlaceIsAFolder", [](const Host& host, HostState*) { MakeDirectories(BackupOf(host)); },
                     {"WARN log"},
                     {{"log", ".bak is a folder", kRemoveOrEnd}},
                     nullptr,
                     [](const Host& host) {
                         return "WARN log: " + host.logPath + " does not exist yet: the first record creates it; " +
                                BackupOf(host) +
                                " is a folder: once the log is over the limit it cannot rotate and grows with every "
                                "record; remove it or end what holds it";
                     }},
        AgreementRow{"LogOverTheLimitBackupHeld",
                     [](const Host& host, HostState* state) {
                         WriteFileBytes(host.logPath, OverTheLimit());
                         WriteFileBytes(BackupOf(host), "an earlier backup");
                         Hold(BackupOf(host), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, state);
                     },
                     {"FAIL log"},
                     {{"log", ".bak is held open by another process", kRemoveOrEnd}}},
        AgreementRow{"LeftoverTemporaryCopy",
                     [](const Host& host, HostState*) { WriteFileBytes(BackupOf(host) + ".tmp", "half a copy"); },
                     {"WARN log"},
                     {{"log", ".bak.tmp is left from a rotation that did not finish", "it may be deleted"}}},
        AgreementRow{"TemporaryCopyPlaceIsAFolder",
                     [](const Host& host, HostState*) { MakeDirectories(BackupOf(host) + ".tmp"); }, {"WARN log"},
                     {{"log", ".bak.tmp is a folder", kRemoveOrEnd}}},
        AgreementRow{"LogOverTheLimitTemporaryCopyHeld",
                     [](const Host& host, HostState* state) {
                         WriteFileBytes(host.logPath, OverTheLimit());
                         WriteFileBytes(BackupOf(host) + ".tmp", "half a copy");
                         Hold(BackupOf(host) + ".tmp", GENERIC_READ, FILE_SHARE_READ, state);
                     },
                     {"FAIL log"},
                     {{"log", ".bak.tmp is held open by another process", kRemoveOrEnd}}}),
    [](const ::testing::TestParamInfo<AgreementRow>& info) { return std::string(info.param.name); });

std::string StandInFolder() { return StandInJavaFolder(); }

constexpr char kInstallWorkingJava[] =
    "install a working Java and put the folder of its java.exe first on the system PATH";
const Claim kNoJava{"java.exe", "none on the search path", "add the folder of java.exe to the system PATH"};

// A folder of the test's own holding a java.exe made of `bytes`.
std::string FolderWithJava(const Host& host, const std::string& name, const std::string& bytes) {
    std::string folder = host.root + "\\" + name;
    MakeDirectories(folder);
    WriteFileBytes(folder + "\\java.exe", bytes);
    return folder;
}

INSTANTIATE_TEST_SUITE_P(
    Java, AgreementTableTest,
    ::testing::Values(
        // As a broken Java update leaves it.
        AgreementRow{"EmptyJavaFirst",
                     [](const Host& host, HostState* state) {
                         state->environment["PATH"] = FolderWithJava(host, "broken", "") + ";" + StandInFolder();
                     },
                     {"FAIL java.exe"},
                     {{"java.exe", "not a Windows program", kInstallWorkingJava}},
                     nullptr,
                     [](const Host& host) {
                         return "FAIL java.exe: " + host.root +
                                "\\broken\\java.exe, not a Windows program, no file version; Windows cannot start it: "
                                "qorgroups and qorprobe would end with 1; install a working Java and put the folder of "
                                "its java.exe first on the system PATH";
                     }},
        AgreementRow{"JavaForAnotherProcessorFirst",
                     [](const Host& host, HostState* state) {
                         state->environment["PATH"] =
                             FolderWithJava(host, "arm", StandInJavaFor(IMAGE_FILE_MACHINE_ARM64)) + ";" +
                             StandInFolder();
                     },
                     {"FAIL java.exe"},
                     {{"java.exe", "program for machine 0xaa64", kInstallWorkingJava}}},
        AgreementRow{"NoJava",
                     [](const Host& host, HostState* state) {
                         MakeDirectories(host.root + "\\empty");
                         state->environment["PATH"] = host.root + "\\empty";
                     },
                     {"FAIL java.exe"},
                     {kNoJava}},
        AgreementRow{"JavaInAFolderEveryoneMayWrite",
                     [](const Host&, HostState* state) {
                         std::string folder = FromBuildMachine(QOR_AGREEMENT_FOLDER_EVERYONE_WRITES);
                         CopyFileA(StandInJavaPath().c_str(), (folder + "\\java.exe").c_str(), FALSE);
                         state->environment["PATH"] = folder;
                     },
                     {"WARN java.exe"},
                     {{"java.exe", "users who are not administrators may write to",
                       "let only administrators write to it"}}},
        AgreementRow{"FolderNamedJavaFirst",
                     [](const Host& host, HostState* state) {
                         MakeDirectories(host.root + "\\dir\\java.exe");
                         state->environment["PATH"] = host.root + "\\dir;" + StandInFolder();
                     },
                     {},
                     {},
                     "Wine 8's interpreter stops at a folder named java.exe (9009); Windows' passes over it"},
        // The launch keeps the interpreter out of the current folder, as
        // Windows' interpreter honours; Wine's searches it regardless.
        AgreementRow{"EmptyJavaInTheCurrentFolder",
                     [](const Host& host, HostState*) { WriteFileBytes(host.root + "\\java.exe", ""); },
                     {},
                     {},
                     "Wine's interpreter searches the current folder first whatever the launch asks"}),
    [](const ::testing::TestParamInfo<AgreementRow>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    SearchPath, AgreementTableTest,
    ::testing::Values(
        AgreementRow{"None", [](const Host&, HostState* state) { state->environment.erase("PATH"); },
                     {"FAIL java.exe"}, {kNoJava}},
        AgreementRow{"Empty", [](const Host&, HostState* state) { state->environment["PATH"] = ""; },
                     {"FAIL java.exe"}, {kNoJava}},
        AgreementRow{"EmptyEntries",
                     [](const Host&, HostState* state) { state->environment["PATH"] = ";;" + StandInFolder() + ";"; },
                     {},
                     {},
                     "Wine's interpreter ends its search at an empty entry and starts nothing; Windows' skips it"},
        AgreementRow{"QuotedEntry",
                     [](const Host&, HostState* state) {
                         state->environment["PATH"] = "\"" + StandInFolder() + "\"";
                     },
                     {},
                     {},
                     "Wine's interpreter keeps the quotes of an entry; Windows' removes them"},
        // PATH is not expanded again when the interpreter searches it.
        AgreementRow{"UnexpandedVariable",
                     [](const Host&, HostState* state) {
                         state->environment["QORTEST_JAVA_FOLDER"] = StandInFolder();
                         state->environment["PATH"] = "%QORTEST_JAVA_FOLDER%";
                     },
                     {"FAIL java.exe"},
                     {kNoJava}}),
    [](const ::testing::TestParamInfo<AgreementRow>& info) { return std::string(info.param.name); });

// Held by another process, the log's lock makes every command wait before its
// first record: the commands work once it is let go. (A table row would wait
// for ever.)
TEST_F(AgreementTest, HeldLockIsAWarningAndTheCommandsWaitForIt) {
    WriteFileBytes(LogPath(), "");
    LogLockHolder holder(LogPath(), Root());
    ASSERT_TRUE(holder.Holds()) << "the holder never took the lock";
    HostState state = FreshState();
    ProgramResult check = RunCommand("qorcheck", {}, state.environment);
    EXPECT_EQ(LineOf(check.out, "log").rfind("WARN log: ", 0), 0u) << check.out;
    EXPECT_EQ(check.exitCode, 0u);

    RunningProgram command(ProgramPath("qormodule"), JoinCommandLine({"qormodule", "-version"}), state.environment,
                           Root());
    EXPECT_EQ(WaitForSingleObject(command.Process(), 1000), static_cast<DWORD>(WAIT_TIMEOUT))
        << "the command did not wait for the lock";
    holder.Kill();
    ProgramResult result = command.Wait();
    EXPECT_EQ(result.exitCode, 0u);
    EXPECT_EQ(StartRecords(ReadLog()), 1u) << ReadLog();
}

}  // namespace

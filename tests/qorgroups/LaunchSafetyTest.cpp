// qorgroups runs elevated and hands its arguments and two registry folders to
// the command interpreter: what reaches the interpreter and the class, and
// what is refused before anything starts.
#include "QorGroupsFixture.h"

#include "CommandInterpreter.h"
#include "ExactArguments.h"
#include "Files.h"
#include "InstallationKeys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using LaunchSafetyTest = QorGroupsTest;

// The launch line as the launch record holds it.
std::string LaunchLineOf(const std::vector<LogRecord>& records) {
    if (records.size() < 2 || records[1].message.rfind(kStarted, 0) != 0) return {};
    return records[1].message.substr(std::strlen(kStarted));
}

// Sets a variable of this process, or removes it, for one scope; what was
// there before comes back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
        DWORD size = GetEnvironmentVariableA(name, nullptr, 0);
        if (size > 0) {
            std::string old(size, '\0');
            old.resize(GetEnvironmentVariableA(name, old.data(), size));
            old_ = old;
        }
        SetEnvironmentVariableA(name, value ? value->c_str() : nullptr);
    }
    ~ScopedVariable() { SetEnvironmentVariableA(name_, old_ ? old_->c_str() : nullptr); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// The interpreter is a parameter of the run: the stand-in plays it here, with
// this process's environment, and records the command line it was given.
TEST_F(LaunchSafetyTest, TheInterpreterSkipsAutoRunAndDelayedExpansion) {
    ScopedVariable record("QORTEST_JAVA_RECORD", JavaRecordPath());
    ScopedVariable exitCode("QORTEST_JAVA_EXIT", "3");
    ScopedVariable noCurrentFolder("NoDefaultCurrentDirectoryInExePath", std::nullopt);
    const std::string line = "java.exe -cp \"C:\\SRM\\SrmAdapter.jar\" x \"GRP!PATH!\"";

    EXPECT_EQ(RunThroughInterpreter(line.c_str(), StandInJavaPath()), 3);

    std::vector<std::string> received = JavaReceived();
    ASSERT_FALSE(received.empty()) << "the interpreter did not start";
    EXPECT_EQ(received[0], "\"" + StandInJavaPath() + "\" /d /v:off /c " + line);
    EXPECT_EQ(JavaEnvironment()["NoDefaultCurrentDirectoryInExePath"], "1");
}

TEST_F(LaunchSafetyTest, AnInterpreterThatCannotBeStartedGivesMinusOne) {
    EXPECT_EQ(RunThroughInterpreter("java.exe", Root() + "\\no such interpreter.exe"), -1);
    EXPECT_EQ(RunThroughInterpreter("java.exe", ""), -1);
}

// The user's environment does not choose the interpreter: a program that
// COMSPEC names, with its folder or without (then it would be found in the
// working folder), is never started; the system folder's cmd.exe runs the
// line and java.exe receives it.
struct ComspecCase {
    const char* name;
    bool withFolder;
};

void PrintTo(const ComspecCase& comspec, std::ostream* out) { *out << comspec.name; }

class IgnoredComspecTest : public QorGroupsTest, public ::testing::WithParamInterface<ComspecCase> {};

TEST_P(IgnoredComspecTest, IsNotStarted) {
    const std::string standIn = Root() + "\\notcmd.exe";
    ASSERT_TRUE(CopyFileA(StandInJavaPath().c_str(), standIn.c_str(), FALSE));
    Environment environment = CommandEnvironment();
    environment["COMSPEC"] = GetParam().withFolder ? standIn : "notcmd.exe";
    ProgramResult result = RunGroups({"query"}, environment);

    EXPECT_EQ(result.exitCode, 0u);
    std::vector<std::string> received = JavaReceived();
    ASSERT_GE(received.size(), 2u);
    EXPECT_EQ(received[1], "java.exe") << received[0];
    EXPECT_EQ(received[0], LaunchLineOf(ReadLogRecords()));
}

INSTANTIATE_TEST_SUITE_P(Comspec, IgnoredComspecTest,
                         ::testing::Values(ComspecCase{"FullPath", true}, ComspecCase{"NameAlone", false}),
                         [](const ::testing::TestParamInfo<ComspecCase>& info) { return std::string(info.param.name); });

// Windows' interpreter then never looks for java.exe in the working folder;
// Wine's looks there all the same, which lets the planted program show what
// it was handed. A value the caller gave the variable stands.
class PlantedJavaTest : public QorGroupsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PlantedJavaTest, IsNotLookedForInTheWorkingFolder) {
    ASSERT_TRUE(CopyFileA(StandInJavaPath().c_str(), (Root() + "\\java.exe").c_str(), FALSE));
    Environment environment = CommandEnvironment();
    environment["PATH"] = "C:\\windows\\system32;C:\\windows";
    environment["QORTEST_CALLERS_OWN"] = "kept as it is";
    environment.erase("NoDefaultCurrentDirectoryInExePath");
    if (GetParam() != nullptr) environment["NoDefaultCurrentDirectoryInExePath"] = GetParam();
    RunGroups({"query"}, environment);

    ASSERT_FALSE(JavaReceived().empty()) << "Wine's interpreter no longer runs a program from the working folder";
    Environment seen = JavaEnvironment();
    ASSERT_EQ(seen.count("NoDefaultCurrentDirectoryInExePath"), 1u);
    EXPECT_EQ(seen["NoDefaultCurrentDirectoryInExePath"], GetParam() != nullptr ? GetParam() : "1");
    EXPECT_EQ(seen["QORTEST_CALLERS_OWN"], "kept as it is");
    EXPECT_EQ(seen["PATH"], environment["PATH"]);
}

INSTANTIATE_TEST_SUITE_P(Callers, PlantedJavaTest, ::testing::Values(nullptr, "set by the caller"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param == nullptr ? "VariableUnset" : "CallersOwnValue");
                         });

// Only -1 means that no interpreter ran; any other code is the class's.
struct ResultCase {
    const char* name;
    int classExit;
    unsigned exitCode;
    std::string err;
    std::vector<std::string> launchMessages;  // after the launch record, before the end record
};

void PrintTo(const ResultCase& resultCase, std::ostream* out) { *out << resultCase.name; }

class LaunchResultCodeTest : public QorGroupsTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(LaunchResultCodeTest, IsRecordedAndTurnedIntoTheExitCode) {
    ProgramResult result = RunGroups({"query"}, CommandEnvironment(GetParam().classExit));

    EXPECT_EQ(result.exitCode, GetParam().exitCode);
    EXPECT_EQ(result.err, GetParam().err);
    std::vector<std::string> messages = MessagesOf(ReadLogRecords());
    std::vector<std::string> expected = GetParam().launchMessages;
    expected.push_back(EndRecordText(static_cast<int>(GetParam().exitCode)));
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(messages.begin() + 2, messages.end()), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, LaunchResultCodeTest,
    ::testing::Values(ResultCase{"Zero", 0, 0, "", {EndRecordText(0)}},
                      ResultCase{"MinusTwo", -2, 1, "", {EndRecordText(-2)}},
                      // Indistinguishable from an interpreter that did not start.
                      ResultCase{"MinusOne", -1, 1, PrintedMessage(kUnexpectedError), {kUnexpectedError}}),
    [](const ::testing::TestParamInfo<ResultCase>& info) { return std::string(info.param.name); });

// The class finds the launch already in the log when it starts.
TEST_F(LaunchSafetyTest, TheLaunchIsRecordedBeforeTheClassStarts) {
    RunGroups({"query"});

    std::vector<LogRecord> all = ReadLogRecords();
    std::vector<LogRecord> found = ParseLogRecords(LogAsJavaFoundIt());
    ASSERT_EQ(all.size(), 4u);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[1].message, all[1].message);
}

// The interpreter takes at most 8191 characters; a longer line would not run
// (Wine's interpreter even reports success for it).
class LaunchLineLengthTest : public QorGroupsTest, public ::testing::WithParamInterface<size_t> {
protected:
    // A group name that makes the launch line exactly `length` characters.
    std::string NameForLineLength(size_t length) const {
        std::string empty = "java.exe -cp \"" + AdapterDir() + "SrmAdapter.jar\" -Dcom.velcora.aldren.qvx.vdl.sysprop=\"" +
                            ModuleDir() + "\\sys\\sys.properties\" " + kCopyGroupClass + " \"" + AdapterDir() +
                            "\\\" \"" + ModuleDir() + "\\\\\" \"\" \"add\" \"-g\" \"\" \"\"";
        std::string name;
        while (name.size() < length - empty.size()) name += std::to_string(name.size()) + "-";
        name.resize(length - empty.size());
        return name;
    }
};

TEST_F(LaunchLineLengthTest, ALineTheInterpreterTakesReachesTheClassWhole) {
    std::string name = NameForLineLength(8191);
    ProgramResult result = RunGroups({"add", "-g", name});

    EXPECT_EQ(result.exitCode, 0u);
    // Wine's interpreter warns of a line this long, and runs it whole.
    EXPECT_EQ(result.err.find("qor0"), std::string::npos) << result.err.substr(0, 200);
    EXPECT_EQ(LaunchLineOf(ReadLogRecords()).size(), 8191u);
    std::vector<std::string> arguments = ClassArguments();
    ASSERT_EQ(arguments.size(), 7u);
    EXPECT_EQ(arguments[5], name);
}

TEST_F(LaunchLineLengthTest, ALongerLineIsAWrongCommandLine) {
    std::string name = NameForLineLength(8192);
    ProgramResult result = RunGroups({"add", "-g", name});

    EXPECT_EQ(result.exitCode, 1u);
    EXPECT_EQ(result.err, RejectedLineOutput());
    EXPECT_TRUE(JavaReceived().empty());
    std::vector<LogRecord> records = ReadLogRecords();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].message, kArgumentsIncorrect);
    EXPECT_EQ(records[1].sourceFile, kGroupsSource);
    EXPECT_EQ(records[2].message, EndRecordText(1));
}

// A character the ANSI code page cannot hold would reach the class as "?" or
// as a look-alike: the command line is refused as a whole.
struct WideLineCase {
    const char* name;
    std::wstring commandLine;
};

void PrintTo(const WideLineCase& wideCase, std::ostream* out) { *out << wideCase.name; }

class InexactCommandLineTest : public QorGroupsTest, public ::testing::WithParamInterface<WideLineCase> {};

TEST_P(InexactCommandLineTest, IsAWrongCommandLine) {
    ProgramResult result = RunProgram(ProgramPath("qorgroups"), GetParam().commandLine, CommandEnvironment(), Root());

    EXPECT_EQ(result.exitCode, 1u);
    EXPECT_EQ(result.err, RejectedLineOutput());
    EXPECT_TRUE(JavaReceived().empty());
    std::vector<std::string> messages = MessagesOf(ReadLogRecords());
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[1], kArgumentsIncorrect);
    EXPECT_EQ(messages[2], EndRecordText(1));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, InexactCommandLineTest,
    ::testing::Values(WideLineCase{"OmegaInTheGroupName", L"qorgroups add -g \"\u03a91\""},
                      // Its best fit is a double quote.
                      WideLineCase{"FullwidthQuotationMark", L"qorgroups add -g GRP\uff02"},
                      WideLineCase{"FullwidthPercentSign", L"qorgroups add -g \uff05PATH\uff05"},
                      WideLineCase{"FullwidthLetterInTheSubCommand", L"qorgroups \uff51uery"},
                      WideLineCase{"NoCounterpartAtAll", L"qorgroups add -g \u30bd"}),
    [](const ::testing::TestParamInfo<WideLineCase>& info) { return std::string(info.param.name); });

TEST_F(LaunchSafetyTest, AnArgumentTheCodePageHoldsStillRuns) {
    ProgramResult result = RunProgram(ProgramPath("qorgroups"), L"qorgroups add -g Gr\u00fcppe", CommandEnvironment(),
                                      Root());

    EXPECT_EQ(result.exitCode, 0u);
    std::vector<std::string> arguments = ClassArguments();
    ASSERT_EQ(arguments.size(), 7u);
    EXPECT_EQ(arguments[5], "Gr\xfcppe");
}

// The run's start record, the unexpected error raised from `source`, and its
// end record.
void ExpectUnexpectedErrorBetween(const std::vector<LogRecord>& records, const char* source) {
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].message, kUnexpectedError);
    EXPECT_EQ(records[1].sourceFile, source);
    EXPECT_EQ(records[2].message, EndRecordText(1));
}

// A registry folder the interpreter would reinterpret is an unexpected
// registry result: nothing starts.
struct FolderCase {
    const char* name;
    const char* value;  // "InstallPath" or "PathName"
    const char* key;
    std::string inside;  // put into the sample folder's name
    bool logged;         // the log lies below InstallPath: some names cannot be files
};

void PrintTo(const FolderCase& folderCase, std::ostream* out) { *out << folderCase.name; }

class RefusedFolderTest : public QorGroupsTest, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(RefusedFolderTest, IsAnUnexpectedErrorAndStartsNothing) {
    const FolderCase& folder = GetParam();
    bool adapter = std::strcmp(folder.value, "InstallPath") == 0;
    std::string stored = adapter ? Root() + "\\SRM" + folder.inside + "\\" : ModuleDir() + folder.inside;
    SetRegistryString(RegistryView::Bits64, folder.key, folder.value, stored);
    if (adapter && folder.logged) MakeDirectories(stored + kAdapterSubdirectory + "log");
    ProgramResult result = RunGroups({"query"});

    EXPECT_EQ(result.exitCode, 1u);
    EXPECT_EQ(result.err, PrintedMessage(kUnexpectedError));
    EXPECT_TRUE(JavaReceived().empty());
    if (!folder.logged) return;
    std::string log = adapter ? ReadFileBytes(stored + kAdapterSubdirectory + "log\\sracmd.log") : ReadLog();
    ExpectUnexpectedErrorBetween(ParseLogRecords(log), kGroupsSource);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, RefusedFolderTest,
    ::testing::Values(FolderCase{"AdapterFolderWithQuote", "InstallPath", kRecoveryManagerKey, "\" & calc & \"", false},
                      FolderCase{"AdapterFolderWithPercent", "InstallPath", kRecoveryManagerKey, "%TEMP%", true},
                      FolderCase{"AdapterFolderWithLineFeed", "InstallPath", kRecoveryManagerKey, "\nx", false},
                      FolderCase{"ModuleFolderWithQuote", "PathName", kModulePathKey, "\" & calc & \"", true},
                      FolderCase{"ModuleFolderWithPercent", "PathName", kModulePathKey, "%TEMP%", true},
                      FolderCase{"ModuleFolderWithCarriageReturn", "PathName", kModulePathKey, "\rx", true},
                      FolderCase{"ModuleFolderWithLineFeed", "PathName", kModulePathKey, "\nx", true}),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

// The registry keeps folders in UTF-16. One that the ANSI code page cannot
// hold would be read as a look-alike, a folder that anyone may make: it is an
// unexpected registry result, and nothing starts from the look-alike. Without
// an exact InstallPath the log has no place either, not even the look-alike's.
struct InexactFolderCase {
    const char* name;
    const char* value;  // "InstallPath" or "PathName"
    RegistryView view;  // the only view that holds the product's key
};

void PrintTo(const InexactFolderCase& folderCase, std::ostream* out) { *out << folderCase.name; }

class InexactFolderTest : public QorGroupsTest, public ::testing::WithParamInterface<InexactFolderCase> {
protected:
    static std::wstring Widened(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }
};

TEST_P(InexactFolderTest, IsAnUnexpectedErrorAndStartsNothing) {
    const InexactFolderCase& folder = GetParam();
    const bool adapter = std::strcmp(folder.value, "InstallPath") == 0;
    const char* key = adapter ? kRecoveryManagerKey : kModulePathKey;
    const std::wstring stored = adapter ? Widened(Root()) + L"\\SR\u03a9\\" : Widened(ModuleDir()) + L"\u03a9";
    const std::string lookAlike = AsReadByAnsiCalls(stored);
    ASSERT_NE(lookAlike.find('O'), std::string::npos) << "not read as a look-alike in code page " << GetACP();
    // What someone would have made ready at the look-alike.
    MakeDirectories(adapter ? lookAlike + kAdapterSubdirectory + "log" : lookAlike);
    if (folder.view == RegistryView::Bits32) {
        std::string other = adapter ? InstallPath() : ModuleDir();
        DeleteRegistryKey(RegistryView::Bits64, key);
        SetRegistryString(RegistryView::Bits32, key, folder.value, other);
    }
    SetRegistryWideString(folder.view, key, folder.value, stored);
    ProgramResult result = RunGroups({"query"});

    EXPECT_EQ(result.exitCode, 1u);
    EXPECT_EQ(result.err, PrintedMessage(kUnexpectedError));
    EXPECT_TRUE(JavaReceived().empty());
    if (adapter) {
        EXPECT_FALSE(FileExists(lookAlike + kAdapterSubdirectory + "log\\sracmd.log"));
        EXPECT_FALSE(FileExists(LogPath()));
        return;
    }
    ExpectUnexpectedErrorBetween(ReadLogRecords(), kLookupSource);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, InexactFolderTest,
    ::testing::Values(InexactFolderCase{"AdapterFolderIn64BitView", "InstallPath", RegistryView::Bits64},
                      InexactFolderCase{"AdapterFolderIn32BitView", "InstallPath", RegistryView::Bits32},
                      InexactFolderCase{"ModuleFolderIn64BitView", "PathName", RegistryView::Bits64},
                      InexactFolderCase{"ModuleFolderIn32BitView", "PathName", RegistryView::Bits32}),
    [](const ::testing::TestParamInfo<InexactFolderCase>& info) { return std::string(info.param.name); });

// A folder stored in UTF-16 that the code page holds is used as it is.
TEST_F(LaunchSafetyTest, AFolderStoredAsUtf16TheCodePageHoldsIsUsed) {
    ASSERT_TRUE(ConvertsExactly(L"\u00e9", GetACP())) << "code page " << GetACP();
    const std::string module = ModuleDir();
    SetRegistryWideString(RegistryView::Bits64, kModulePathKey, "PathName",
                          std::wstring(module.begin(), module.end()) + L"\u00e9");
    ProgramResult result = RunGroups({"query"});

    EXPECT_EQ(result.exitCode, 0u) << result.err;
    std::vector<std::string> arguments = ClassArguments();
    ASSERT_EQ(arguments.size(), 7u);
    EXPECT_EQ(arguments[1], module + "\xe9\\");
}

}  // namespace

// qormodule end to end: the built program run with real command lines against
// the registry of a sample installation, its answer and messages compared as
// bytes, and the command log read back.
#include "ExactArguments.h"
#include "Files.h"
#include "InstallationKeys.h"
#include "ExpectedOutput.h"
#include "SampleInstallation.h"
#include "Win32Owners.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr char kModuleSource[] = "..\\..\\src\\qormodule\\MQorModule";


// The usage text, the frame's empty line and the error, in text-mode bytes.
const std::string kUsageError = std::string(
                                    "Usage : qormodule <option>\r\n"
                                    "  option : -path    Get VDL install path\r\n"
                                    "           -version Get VDL version\r\n"
                                    "\r\n") +
                                kArgumentsIncorrect + "\r\n";

std::string ModuleRecord(const std::string& message) { return DescribedRecord(kModuleSource, message); }
std::string LookupRecord(const std::string& message) { return DescribedRecord(kLookupSource, message); }

std::string StartRecord(const std::string& program, const std::vector<std::string>& arguments) {
    std::string parameter = program + " ";
    for (const std::string& argument : arguments) parameter += argument + " ";
    return ModuleRecord(kStarted + parameter);
}

std::string EndRecord(int code) { return ModuleRecord(kEnded + std::to_string(code)); }

std::string Text(const std::string& text) { return text + std::string(1, '\0'); }

// Where each option reads its answer.
struct OptionSource {
    const char* option;
    const char* key;
    const char* value;
};
const OptionSource kPath{"-path", kModulePathKey, "PathName"};
const OptionSource kVersion{"-version", kModuleVersionKey, "VersionLevel"};

using QorModuleTest = SampleInstallation;

// The stored value as the answer: exactly as stored, on a line of its own.
struct AnswerCase {
    const char* name;
    OptionSource source;
    DWORD type;
    std::string stored;  // the value's exact bytes
    std::string answer;
};

class AnswerTest : public QorModuleTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AnswerTest, PrintsTheStoredTextAlone) {
    const AnswerCase& answerCase = GetParam();
    SetRegistryValue(RegistryView::Bits64, answerCase.source.key, answerCase.source.value, answerCase.type,
                     answerCase.stored);
    ProgramResult result = RunCommand("qormodule", {answerCase.source.option});

    EXPECT_EQ(result.exitCode, 0u);
    EXPECT_EQ(result.out, answerCase.answer + "\r\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(DescribeRecords(ReadLogRecords()),
              (std::vector<std::string>{StartRecord("qormodule", {answerCase.source.option}), EndRecord(0)}));
}

INSTANTIATE_TEST_SUITE_P(
    Values, AnswerTest,
    ::testing::Values(AnswerCase{"Version", kVersion, REG_SZ, Text("8.5.0-00"), "8.5.0-00"},
                      AnswerCase{"VersionWithBlanks", kVersion, REG_SZ, Text(" 8.5 (build 7) "), " 8.5 (build 7) "},
                      AnswerCase{"VersionEmpty", kVersion, REG_SZ, Text(""), ""},
                      AnswerCase{"VersionWithoutData", kVersion, REG_SZ, "", ""},
                      // The text ends at its first NUL.
                      AnswerCase{"VersionBeforeNul", kVersion, REG_SZ, Text(std::string("8.5\0junk", 8)), "8.5"},
                      AnswerCase{"Path", kPath, REG_SZ, Text("D:\\Module"), "D:\\Module"},
                      AnswerCase{"PathWithTrailingBackslash", kPath, REG_SZ, Text("D:\\Module\\"), "D:\\Module\\"},
                      AnswerCase{"PathOfTwoCharacters", kPath, REG_SZ, Text("D:"), "D:"},
                      AnswerCase{"PathOfLongestLength", kPath, REG_SZ, Text(std::string(259, 'p')), std::string(259, 'p')}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

// A wrong command line: the usage text, an empty line and the error; the count
// check and the option check each raise from a line of their own.
struct WrongCommandLineCase {
    std::vector<std::string> arguments;
    bool wrongCount;  // else an unrecognised option
};

class WrongCommandLineTest : public QorModuleTest {};

TEST_F(WrongCommandLineTest, PrintsTheUsageAndAnswersNothing) {
    const std::vector<WrongCommandLineCase> cases{
        {{}, true},
        {{"-path", "-version"}, true},
        {{"-path", "x"}, true},
        {{"-version", ""}, true},
        {{"-PATH"}, false},
        {{"-pat"}, false},
        {{"/path"}, false},
        {{"--path"}, false},
        {{"-path "}, false},
        {{" -version"}, false},
        {{"-versions"}, false},
        {{""}, false},
    };
    std::vector<int> countLines;
    std::vector<int> optionLines;
    for (const WrongCommandLineCase& wrong : cases) {
        std::string shown;
        for (const std::string& argument : wrong.arguments) shown += "[" + argument + "]";
        SCOPED_TRACE("arguments " + shown);
        DeleteFileA(LogPath().c_str());

        ProgramResult result = RunCommand("qormodule", wrong.arguments);

        EXPECT_EQ(result.exitCode, 1u);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, kUsageError);
        std::vector<LogRecord> records = ReadLogRecords();
        EXPECT_EQ(DescribeRecords(records), (std::vector<std::string>{StartRecord("qormodule", wrong.arguments),
                                                                ModuleRecord(kArgumentsIncorrect), EndRecord(1)}));
        if (records.size() == 3) (wrong.wrongCount ? countLines : optionLines).push_back(records[1].line);
    }
    ASSERT_FALSE(countLines.empty());
    ASSERT_FALSE(optionLines.empty());
    for (int line : countLines) EXPECT_EQ(line, countLines.front());
    for (int line : optionLines) EXPECT_EQ(line, optionLines.front());
    EXPECT_NE(countLines.front(), optionLines.front());
}

// The module's key missing from both views: the lookup's message alone.
class ModuleNotInstalledTest : public QorModuleTest, public ::testing::WithParamInterface<OptionSource> {};

TEST_P(ModuleNotInstalledTest, PrintsOnlyTheLookupsMessage) {
    DeleteRegistryKey(RegistryView::Bits64, GetParam().key);
    DeleteRegistryKey(RegistryView::Bits32, GetParam().key);
    ProgramResult result = RunCommand("qormodule", {GetParam().option});

    EXPECT_EQ(result.exitCode, 1u);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, std::string(kModuleNotInstalled) + "\r\n");
    EXPECT_EQ(DescribeRecords(ReadLogRecords()),
              (std::vector<std::string>{StartRecord("qormodule", {GetParam().option}), LookupRecord(kModuleNotInstalled),
                                        EndRecord(1)}));
}

// A fullwidth hyphen-minus (U+FF0D) has "-" as its best fit in code page 1252:
// "\uff0dpath" would otherwise be taken for "-path".
TEST_F(WrongCommandLineTest, ALookAlikeOptionIsRefused) {
    ProgramResult result = RunProgram(ProgramPath("qormodule"), L"qormodule \uff0dpath", CommandEnvironment(), Root());

    EXPECT_EQ(result.exitCode, 1u);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, kUsageError);
    std::vector<LogRecord> records = ReadLogRecords();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(DescribedRecord(records[1].sourceFile, records[1].message), ModuleRecord(kArgumentsIncorrect));
}

INSTANTIATE_TEST_SUITE_P(Options, ModuleNotInstalledTest, ::testing::Values(kPath, kVersion),
                         [](const ::testing::TestParamInfo<OptionSource>& info) {
                             return std::string(info.param.option + 1);
                         });

// A value that is there but cannot be used is an unexpected error.
struct UnusableValueCase {
    const char* name;
    OptionSource source;
    DWORD type;
    std::string stored;
};

class UnusableValueTest : public QorModuleTest, public ::testing::WithParamInterface<UnusableValueCase> {};

TEST_P(UnusableValueTest, ReportsAnUnexpectedError) {
    const UnusableValueCase& unusable = GetParam();
    SetRegistryValue(RegistryView::Bits64, unusable.source.key, unusable.source.value, unusable.type, unusable.stored);
    ProgramResult result = RunCommand("qormodule", {unusable.source.option});

    EXPECT_EQ(result.exitCode, 1u);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, std::string(kUnexpectedError) + "\r\n");
    EXPECT_EQ(DescribeRecords(ReadLogRecords()),
              (std::vector<std::string>{StartRecord("qormodule", {unusable.source.option}),
                                        LookupRecord(kUnexpectedError), EndRecord(1)}));
}

const std::string kNumber("\x2a\0\0\0", 4);

INSTANTIATE_TEST_SUITE_P(
    Values, UnusableValueTest,
    ::testing::Values(UnusableValueCase{"PathAsNumber", kPath, REG_DWORD, kNumber},
                      UnusableValueCase{"VersionAsNumber", kVersion, REG_DWORD, kNumber},
                      UnusableValueCase{"PathExpandable", kPath, REG_EXPAND_SZ, Text("%SystemDrive%\\Module")},
                      UnusableValueCase{"PathTooLong", kPath, REG_SZ, Text(std::string(260, 'p'))},
                      UnusableValueCase{"VersionTooLong", kVersion, REG_SZ, Text(std::string(260, 'v'))},
                      UnusableValueCase{"PathOfOneCharacter", kPath, REG_SZ, Text("D")}),
    [](const ::testing::TestParamInfo<UnusableValueCase>& info) { return std::string(info.param.name); });

// The registry keeps texts in UTF-16. One that the ANSI code page cannot hold
// would be printed as a look-alike ("D:\MΩdule" as "D:\MOdule"): it is
// an unexpected error, and nothing is printed. One that it holds is answered.
struct WideValueCase {
    const char* name;
    OptionSource source;
    RegistryView view;  // the only view that holds the module's key
    std::wstring stored;
    const char* answer;  // nullptr: refused
};

void PrintTo(const WideValueCase& wideCase, std::ostream* out) { *out << wideCase.name; }

class WideValueTest : public QorModuleTest, public ::testing::WithParamInterface<WideValueCase> {};

TEST_P(WideValueTest, IsAnsweredOnlyWhenTheCodePageHoldsIt) {
    const WideValueCase& wide = GetParam();
    ASSERT_EQ(ConvertsExactly(wide.stored, GetACP()), wide.answer != nullptr) << "code page " << GetACP();
    if (wide.view == RegistryView::Bits32) DeleteRegistryKey(RegistryView::Bits64, wide.source.key);
    SetRegistryWideString(wide.view, wide.source.key, wide.source.value, wide.stored);
    ProgramResult result = RunCommand("qormodule", {wide.source.option});

    std::vector<std::string> records = DescribeRecords(ReadLogRecords());
    if (wide.answer != nullptr) {
        EXPECT_EQ(result.exitCode, 0u);
        EXPECT_EQ(result.out, std::string(wide.answer) + "\r\n");
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(records, (std::vector<std::string>{StartRecord("qormodule", {wide.source.option}), EndRecord(0)}));
        return;
    }
    EXPECT_EQ(result.exitCode, 1u);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, std::string(kUnexpectedError) + "\r\n");
    EXPECT_EQ(records, (std::vector<std::string>{StartRecord("qormodule", {wide.source.option}),
                                                 LookupRecord(kUnexpectedError), EndRecord(1)}));
}

INSTANTIATE_TEST_SUITE_P(
    Values, WideValueTest,
    ::testing::Values(WideValueCase{"PathOutsideTheCodePage", kPath, RegistryView::Bits64, L"D:\\M\u03a9dule", nullptr},
                      WideValueCase{"PathOutsideTheCodePageIn32BitView", kPath, RegistryView::Bits32,
                                    L"D:\\M\u03a9dule", nullptr},
                      WideValueCase{"VersionOutsideTheCodePage", kVersion, RegistryView::Bits64, L"8.5\u2010beta",
                                    nullptr},
                      WideValueCase{"VersionOutsideTheCodePageIn32BitView", kVersion, RegistryView::Bits32,
                                    L"8.5\uff0d00", nullptr},
                      WideValueCase{"PathTheCodePageHolds", kPath, RegistryView::Bits64, L"D:\\M\u00f6dul",
                                    "D:\\M\xf6" "dul"},
                      WideValueCase{"VersionTheCodePageHoldsIn32BitView", kVersion, RegistryView::Bits32,
                                    L"8.5.0-00", "8.5.0-00"}),
    [](const ::testing::TestParamInfo<WideValueCase>& info) { return std::string(info.param.name); });

TEST_F(QorModuleTest, AKeyWithoutItsValueIsAnUnexpectedError) {
    for (const OptionSource& source : {kPath, kVersion}) {
        SCOPED_TRACE(source.option);
        DeleteRegistryValue(RegistryView::Bits64, source.key, source.value);
        ProgramResult result = RunCommand("qormodule", {source.option});

        EXPECT_EQ(result.exitCode, 1u);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, std::string(kUnexpectedError) + "\r\n");
    }
}

// Without the recovery manager the log has no place: nothing is logged, and
// the module is still reported.
TEST_F(QorModuleTest, AnswersWithoutTheRecoveryManager) {
    DeleteRegistryKey(RegistryView::Bits64, kRecoveryManagerKey);
    DeleteRegistryKey(RegistryView::Bits32, kRecoveryManagerKey);

    ProgramResult version = RunCommand("qormodule", {"-version"});
    EXPECT_EQ(version.exitCode, 0u);
    EXPECT_EQ(version.out, std::string(kSampleVersion) + "\r\n");
    EXPECT_EQ(version.err, "");

    ProgramResult path = RunCommand("qormodule", {"-path"});
    EXPECT_EQ(path.exitCode, 0u);
    EXPECT_EQ(path.out, ModuleDir() + "\r\n");
    EXPECT_EQ(path.err, "");

    EXPECT_FALSE(FileExists(LogPath()));
}

// A failed allocation has no handler of its own here: it is an unexpected
// error, recorded by the frame.
class MemoryExhaustionTest : public QorModuleTest, public ::testing::WithParamInterface<OptionSource> {};

TEST_P(MemoryExhaustionTest, IsReportedAsAnUnexpectedError) {
    ProgramResult result = RunCommand("qormodule_exhausted", {GetParam().option});

    EXPECT_EQ(result.exitCode, 1u);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, std::string(kUnexpectedError) + "\r\n");
    EXPECT_EQ(DescribeRecords(ReadLogRecords()),
              (std::vector<std::string>{StartRecord("qormodule_exhausted", {GetParam().option}),
                                        ModuleRecord(kUnexpectedError), EndRecord(1)}));
}

INSTANTIATE_TEST_SUITE_P(Options, MemoryExhaustionTest, ::testing::Values(kPath, kVersion),
                         [](const ::testing::TestParamInfo<OptionSource>& info) {
                             return std::string(info.param.option + 1);
                         });

// The answer is the command's whole work: a caller that reads it from a pipe
// or a redirection must not take a value that never arrived for one that did.
// Here the reader of the pipe has gone, so the answer cannot be written.
class UnwritableAnswerTest : public QorModuleTest, public ::testing::WithParamInterface<OptionSource> {
protected:
    // qormodule with standard output a pipe whose reading end is closed and
    // standard error a file; its exit code, and standard error's bytes in err.
    DWORD RunWithoutReader(const std::string& option, std::string* err) const {
        SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
        UniqueHandle reading;
        UniqueHandle writing;
        if (!CreatePipe(reading.put(), writing.put(), &inherited, 0)) return ~0u;
        reading.reset();
        const std::string errPath = Root() + "\\err";
        UniqueFile errFile(CreateFileA(errPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = writing.get();
        startup.hStdError = errFile.get();
        std::string commandLine = "qormodule " + option;
        PROCESS_INFORMATION started = {};
        if (!CreateProcessA(ProgramPath("qormodule").c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                            Root().c_str(), &startup, &started)) {
            return ~0u;
        }
        UniqueHandle process(started.hProcess);
        UniqueHandle thread(started.hThread);
        writing.reset();
        errFile.reset();
        DWORD exitCode = ~0u;
        if (WaitForSingleObject(process.get(), kProgramTimeLimitMs) != WAIT_OBJECT_0) {
            TerminateProcess(process.get(), 1);
        } else {
            GetExitCodeProcess(process.get(), &exitCode);
        }
        *err = ReadFileBytes(errPath);
        return exitCode;
    }
};

TEST_P(UnwritableAnswerTest, IsAnUnexpectedError) {
    std::string err;
    EXPECT_EQ(RunWithoutReader(GetParam().option, &err), 1u);
    EXPECT_EQ(err, std::string(kUnexpectedError) + "\r\n");
    std::vector<std::string> records = DescribeRecords(ReadLogRecords());
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0], StartRecord("qormodule", {GetParam().option}));
    EXPECT_EQ(records[1], ModuleRecord(kUnexpectedError));
    EXPECT_EQ(records[2], EndRecord(1));
}

INSTANTIATE_TEST_SUITE_P(Options, UnwritableAnswerTest, ::testing::Values(kPath, kVersion),
                         [](const ::testing::TestParamInfo<OptionSource>& info) {
                             return std::string(info.param.option + 1);
                         });

}  // namespace

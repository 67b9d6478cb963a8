#include "SampleInstallation.h"

#include "Files.h"
#include "InstallationKeys.h"
#include "WinePlatform.h"

#include <windows.h>

#include <cctype>
#include <cstddef>
#include <cstring>
#include <sstream>

namespace {

// A parameterized test's name holds slashes, which would split the path: "Codes/RunTest.Exits/0"
// becomes "Codes_RunTest.Exits_0". Needs a running test, since current_test_info() is null outside
// one.
std::string TestFolderName() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    for (char& character : name) {
        if (!std::isalnum(static_cast<unsigned char>(character)) && character != '.') character = '_';
    }
    return name;
}

}  // namespace

std::string ProgramPath(const std::string& program) { return JoinPath(ProgramsDirectory(), program + ".exe"); }

// The stand-in lies apart from the commands, so it is on the search path
// only where a test puts it there.
std::string StandInJavaFolder(int bits) { return JoinPath(ProgramsDirectory(), "fakejava" + std::to_string(bits)); }
std::string StandInJavaPath(int bits) { return JoinPath(StandInJavaFolder(bits), "java.exe"); }

std::string StandInJavaFor(unsigned short machine) {
    std::string bytes = ReadFileBytes(StandInJavaPath());
    DWORD header = 0;
    std::memcpy(&header, bytes.data() + offsetof(IMAGE_DOS_HEADER, e_lfanew), sizeof header);
    // Machine lies before the optional header, so its offset is the same in 32-bit and 64-bit
    // images. Only the copy in memory changes.
    std::memcpy(&bytes[header + offsetof(IMAGE_NT_HEADERS, FileHeader.Machine)], &machine, sizeof machine);
    return bytes;
}

void SampleInstallation::SetUp() {
    // A skip returns from SetUp here, leaving root_ empty for TearDown to see.
    QOR_REQUIRE_WINE();
    root_ = JoinPath(TestsFolder(), TestFolderName());
    RemoveTree(root_);
    MakeDirectories(AdapterDir() + "log");
    MakeDirectories(ModuleDir());

    // These keys are the same for every test, unlike the folders, so tests sharing a prefix must
    // not run at the same time.
    DeleteInstallationKeys();
    SetRegistryString(RegistryView::Bits64, kRecoveryManagerKey, "InstallPath", InstallPath());
    SetRegistryString(RegistryView::Bits64, kModulePathKey, "PathName", ModuleDir());
    SetRegistryString(RegistryView::Bits64, kModuleVersionKey, "VersionLevel", kSampleVersion);
}

void SampleInstallation::TearDown() {
    // GoogleTest calls TearDown even after a skipped SetUp; without this check the deletion would
    // reach a real host's registry.
    if (root_.empty()) return;
    DeleteInstallationKeys();
    RemoveTree(root_);
}

std::string SampleInstallation::InstallPath() const { return root_ + "\\SRM\\"; }
std::string SampleInstallation::AdapterDir() const { return InstallPath() + kAdapterSubdirectory; }
std::string SampleInstallation::LogPath() const { return AdapterDir() + "log\\sracmd.log"; }
std::string SampleInstallation::BackupPath() const { return LogPath() + ".bak"; }
std::string SampleInstallation::ModuleDir() const { return root_ + "\\Module"; }

InstallationFolders SampleInstallation::Folders() const {
    // Filled by position: keep the order of InstallationFolders, as swapped strings would still
    // compile.
    return {Root(), InstallPath(), AdapterDir(), LogPath(), ModuleDir()};
}

void SampleInstallation::CompleteInstallation() const {
    WriteFileBytes(AdapterDir() + "SrmAdapter.jar", "PK");
    MakeDirectories(ModuleDir() + "\\sys");
    WriteFileBytes(ModuleDir() + "\\sys\\sys.properties", "");
}

std::string SampleInstallation::ReadLog() const { return ReadFileBytes(LogPath()); }
std::vector<LogRecord> SampleInstallation::ReadLogRecords() const { return ParseLogRecords(ReadLog()); }

std::string SampleInstallation::JavaRecordPath() const { return root_ + "\\java-received"; }

Environment SampleInstallation::CommandEnvironment(int javaExit) const {
    Environment environment = CurrentEnvironment();
    environment["PATH"] = StandInJavaFolder() + ";" + environment["PATH"];
    environment["QORTEST_JAVA_RECORD"] = JavaRecordPath();
    environment["QORTEST_JAVA_EXIT"] = std::to_string(javaExit);
    environment["QORTEST_JAVA_LOG"] = LogPath();
    return environment;
}

std::vector<std::string> SampleInstallation::JavaReceived() const {
    std::string bytes = ReadFileBytes(JavaRecordPath());
    std::vector<std::string> received;
    size_t start = 0;
    // Each item ends with a NUL, so "java.exe x", "java.exe", "x" come back as three strings. Two
    // NULs in a row yield an empty string, which keeps an empty argument visible.
    for (size_t end = bytes.find('\0'); end != std::string::npos; end = bytes.find('\0', start)) {
        received.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return received;
}

Environment SampleInstallation::JavaEnvironment() const {
    return ParseEnvironmentBlock(ReadFileBytes(JavaRecordPath() + ".environment"));
}

JavaProcess SampleInstallation::JavaProcessRecord() const {
    std::istringstream lines(ReadFileBytes(JavaRecordPath() + ".process"));
    JavaProcess process;
    std::string bits;
    std::getline(lines, bits);
    std::getline(lines, process.image);
    std::getline(lines, process.parentImage);
    // Without a record bits stays 0; std::stoi would throw on empty text.
    if (!bits.empty()) process.bits = std::stoi(bits);
    return process;
}

std::string SampleInstallation::LogAsJavaFoundIt() const { return ReadFileBytes(JavaRecordPath() + ".log"); }

ProgramResult SampleInstallation::RunCommand(const std::string& program, const std::vector<std::string>& arguments,
                                             const Environment& environment) const {
    // Argument 0 is the bare name, while RunCommandLine finds the executable by its full path.
    std::vector<std::string> all{program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return RunCommandLine(program, JoinCommandLine(all), environment);
}

ProgramResult SampleInstallation::RunCommand(const std::string& program,
                                             const std::vector<std::string>& arguments) const {
    return RunCommand(program, arguments, CommandEnvironment());
}

ProgramResult SampleInstallation::RunCommandLine(const std::string& program, const std::string& commandLine,
                                                 const Environment& environment) const {
    return RunProgram(ProgramPath(program), commandLine, environment, root_);
}

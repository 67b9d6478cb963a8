// Which java.exe the launching commands reach, and through which command
// interpreter. On customers' hosts the 32-bit commands run on 64-bit Windows
// and start the 32-bit interpreter of SysWOW64, which finds a 64-bit or a
// 32-bit java.exe on PATH alike, but not one that lies only in the 64-bit
// System32: the file system redirector shows it SysWOW64 under that name.
#include "QorGroupsFixture.h"

#include "Files.h"

#include <windows.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr bool kBuild32 = sizeof(void*) == 4;

// The interpreter the commands must start: the system folder's cmd.exe of
// their own word size (SysWOW64's for the 32-bit build, never System32's
// 64-bit one).
std::string InterpreterOfOwnWordSize() {
    char folder[MAX_PATH];
    UINT length = kBuild32 ? GetSystemWow64DirectoryA(folder, sizeof folder) : GetSystemDirectoryA(folder, sizeof folder);
    if (length == 0 || length >= sizeof folder) return {};
    return std::string(folder, length) + "\\cmd.exe";
}

// The 64-bit System32 as this test program names it: a 32-bit program is
// shown SysWOW64 under that name and reaches the real one as Sysnative.
std::string NativeSystemFolder() {
    char folder[MAX_PATH];
    UINT length = kBuild32 ? GetWindowsDirectoryA(folder, sizeof folder) : GetSystemDirectoryA(folder, sizeof folder);
    if (length == 0 || length >= sizeof folder) return {};
    return std::string(folder, length) + (kBuild32 ? "\\Sysnative" : "");
}

// Wine and Windows name the system folders in varying case.
std::string Lowercase(std::string text) {
    for (char& character : text) character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    return text;
}

enum class Place {
    OnPath,         // its own folder first on PATH
    System32Only,   // only in the 64-bit System32; PATH names System32 and the Windows folder, as by default
};

// One place of java.exe, and how each build's commands end with it there.
struct JavaLocationCase {
    const char* name;
    int javaBits;
    Place place;
    // -1: this build cannot run the row (the 64-bit build under Debian's wine64
    // cannot start a 32-bit program), else the commands' exit code and the
    // code logged for the launch (the class's, or the interpreter's 9009).
    int exit32, logged32;
    int exit64, logged64;
};

void PrintTo(const JavaLocationCase& location, std::ostream* out) { *out << location.name; }

const JavaLocationCase kJavaLocations[] = {
    // As on customers' hosts: the 32-bit commands start a 64-bit java.exe.
    {"Java64OnPath", 64, Place::OnPath, 0, 0, 0, 0},
    {"Java32OnPath", 32, Place::OnPath, 0, 0, -1, -1},
    // Redirection: the 32-bit interpreter does not see System32's own files;
    // the 64-bit build's interpreter does. The difference is Windows' own.
    {"Java64InSystem32Only", 64, Place::System32Only, 1, 9009, 0, 0},
};

class JavaLocationTest : public QorGroupsTest, public ::testing::WithParamInterface<JavaLocationCase> {
protected:
    void TearDown() override {
        if (!placedJava_.empty()) DeleteFileA(placedJava_.c_str());
        QorGroupsTest::TearDown();
    }

    // Puts the row's java.exe in place and gives the environment of its commands.
    void PlaceJava(const JavaLocationCase& location, Environment& environment) {
        environment = CommandEnvironment();
        if (location.place == Place::OnPath) {
            environment["PATH"] = StandInJavaFolder(location.javaBits) + ";" + CurrentEnvironment()["PATH"];
            return;
        }
        placedJava_ = NativeSystemFolder() + "\\java.exe";
        ASSERT_TRUE(CopyFileA(StandInJavaPath(location.javaBits).c_str(), placedJava_.c_str(), FALSE))
            << placedJava_ << ": " << GetLastError();
        environment["PATH"] = "C:\\windows\\system32;C:\\windows";
    }

private:
    std::string placedJava_;
};

TEST_P(JavaLocationTest, CommandsEndAsTheInterpreterFindsJava) {
    const JavaLocationCase& location = GetParam();
    const int expectedExit = kBuild32 ? location.exit32 : location.exit64;
    const int expectedLogged = kBuild32 ? location.logged32 : location.logged64;
    if (expectedExit < 0) GTEST_SKIP() << "Debian's wine64 cannot start a 32-bit program";
    Environment environment;
    ASSERT_NO_FATAL_FAILURE(PlaceJava(location, environment));

    const std::vector<std::vector<std::string>> commands = {{"qorgroups", "query"}, {"qorprobe", "192.0.2.1"}};
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command[0]);
        DeleteFileA(LogPath().c_str());
        DeleteFileA(JavaRecordPath().c_str());
        DeleteFileA((JavaRecordPath() + ".process").c_str());
        ProgramResult result = RunCommand(command[0], {command[1]}, environment);

        EXPECT_EQ(result.exitCode, static_cast<unsigned>(expectedExit)) << result.err;
        std::vector<std::string> messages = MessagesOf(ReadLogRecords());
        ASSERT_EQ(messages.size(), 4u);
        EXPECT_EQ(messages[2], EndRecordText(expectedLogged));
        EXPECT_EQ(messages[3], EndRecordText(expectedExit));
        JavaProcess java = JavaProcessRecord();
        if (expectedLogged == 9009) {
            EXPECT_EQ(java.bits, 0) << "java.exe ran: " << java.image;
            continue;
        }
        EXPECT_EQ(java.bits, location.javaBits);
        EXPECT_EQ(Lowercase(java.parentImage), Lowercase(InterpreterOfOwnWordSize()));
    }
}

INSTANTIATE_TEST_SUITE_P(Places, JavaLocationTest, ::testing::ValuesIn(kJavaLocations),
                         [](const ::testing::TestParamInfo<JavaLocationCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

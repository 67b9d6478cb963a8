// A fixture with a sample installation in the Wine prefix: the recovery
// manager with the adapter's folder and its log folder, the storage module,
// and their registry values in the 64-bit view. Each test gets folders of its
// own and a registry cleared of both products first.
#pragma once

#include "LogRecords.h"
#include "ProgramRunner.h"
#include "RegistryEditor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline constexpr char kSampleVersion[] = "8.5.0-00";

// What the stand-in java.exe recorded of itself.
struct JavaProcess {
    int bits = 0;             // its word size
    std::string image;        // its own image path
    std::string parentImage;  // the image path of the process that started it
};

// The folders of one test's sample installation, each a Windows path.
struct InstallationFolders {
    std::string root;
    std::string installPath;
    std::string adapterDir;
    std::string logPath;
    std::string moduleDir;
};

class SampleInstallation : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The folder under which each test makes a folder of its own.
    virtual std::string TestsFolder() const { return "C:\\qortest"; }

    // Folders of this test, each a Windows path.
    const std::string& Root() const { return root_; }
    std::string InstallPath() const;  // the recovery manager, ending with a backslash
    std::string AdapterDir() const;   // ending with a backslash
    std::string LogPath() const;
    std::string BackupPath() const;
    std::string ModuleDir() const;    // no trailing backslash

    InstallationFolders Folders() const;
    // Adds what a whole installation holds beyond its folders: the
    // adapter's archive and the module's properties file.
    void CompleteInstallation() const;

    std::string ReadLog() const;
    std::vector<LogRecord> ReadLogRecords() const;

    // The test's own environment, with the stand-in java.exe first on the
    // search path, recording to JavaRecordPath() and exiting with `javaExit`.
    Environment CommandEnvironment(int javaExit = 0) const;
    std::string JavaRecordPath() const;
    // What the stand-in received: [0] its whole command line, then argv[0..].
    // Empty when it did not run.
    std::vector<std::string> JavaReceived() const;
    // The stand-in's environment, and the log as it found it when it started.
    Environment JavaEnvironment() const;
    std::string LogAsJavaFoundIt() const;
    // Which stand-in ran and who started it; empty fields when it did not run.
    JavaProcess JavaProcessRecord() const;

    // Runs one of the built programs ("qorgroups", ...) with argument 0 as a
    // user types it, then `arguments`, quoted where needed.
    ProgramResult RunCommand(const std::string& program, const std::vector<std::string>& arguments,
                             const Environment& environment) const;
    ProgramResult RunCommand(const std::string& program, const std::vector<std::string>& arguments) const;
    // The same with an exact command line.
    ProgramResult RunCommandLine(const std::string& program, const std::string& commandLine,
                                 const Environment& environment) const;

private:
    std::string root_;
};

// The full path of a built program beside the test program.
std::string ProgramPath(const std::string& program);
// The stand-in java.exe of the given word size, in a folder of its own
// beside the test program (fakejava32, fakejava64). The 32-bit build has
// both, the 64-bit build its own. Unless a test names one, the tests start
// the 64-bit stand-in, as the 32-bit commands start a 64-bit java.exe on
// customers' hosts.
std::string StandInJavaFolder(int bits = 64);
std::string StandInJavaPath(int bits = 64);
// The 64-bit stand-in's bytes with its header naming another processor
// (IMAGE_FILE_MACHINE_ARM64, ...): a java.exe as its installer would leave
// it for that processor. Only its header is read; it never starts here.
std::string StandInJavaFor(unsigned short machine);

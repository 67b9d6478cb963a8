// Plays java.exe and the adapter class for the tests. It writes the command
// line it was started with, then every argument its C runtime parsed from it,
// each followed by a NUL, to the file that QORTEST_JAVA_RECORD names, and
// exits with the code that QORTEST_JAVA_EXIT gives (0 when unset). Beside
// that record it leaves what it found when it started: its environment block
// ("<record>.environment"), what it is and who started it ("<record>.process":
// its word size, its own image path and its parent process's, one per line,
// which tells the tests which java.exe ran and from which command
// interpreter) and, when QORTEST_JAVA_LOG names the command log, the log's
// bytes ("<record>.log").
//
// With QORTEST_JAVA_AS_CLASS set it also fails as java.exe and the adapter's
// class would on a broken installation: it exits with 1 when the archive
// after "-cp" is not a file (java.exe finds no class) or when a folder it is
// handed (an argument ending with a backslash: the adapter's and the
// module's) is not a folder.
//
// Given to RunThroughInterpreter as the interpreter, or copied under another
// name, it records the command line it was started with the same way.
#include "Win32Owners.h"

#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void WriteBytes(const std::string& path, const char* bytes, size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return;
    std::fwrite(bytes, 1, size, file);
    std::fclose(file);
}

// The log stays open in the command that started us: share it as it does.
void CopySharedFile(const char* from, const std::string& to) {
    UniqueFile file(CreateFileA(from, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return;
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
    file.reset();
    WriteBytes(to, bytes.data(), bytes.size());
}

void RecordEnvironment(const std::string& path) {
    char* strings = GetEnvironmentStringsA();
    const char* end = strings;
    while (*end != '\0') end += std::strlen(end) + 1;
    WriteBytes(path, strings, static_cast<size_t>(end - strings));
    FreeEnvironmentStringsA(strings);
}

// The image path of a process, empty when it cannot be read (the process
// may have ended).
std::string ImagePath(DWORD processId) {
    UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process.valid()) return {};
    char path[MAX_PATH];
    DWORD size = sizeof path;
    if (!QueryFullProcessImageNameA(process.get(), 0, path, &size)) return {};
    return std::string(path, size);
}

DWORD ParentProcessId() {
    // A failed snapshot is INVALID_HANDLE_VALUE, the empty value of the file owner.
    UniqueFile snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot.valid()) return 0;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    const DWORD self = GetCurrentProcessId();
    for (BOOL found = Process32First(snapshot.get(), &entry); found; found = Process32Next(snapshot.get(), &entry)) {
        if (entry.th32ProcessID == self) return entry.th32ParentProcessID;
    }
    return 0;
}

void RecordProcess(const std::string& path) {
    std::string process = std::to_string(sizeof(void*) * 8) + "\n" + ImagePath(GetCurrentProcessId()) + "\n" +
                          ImagePath(ParentProcessId()) + "\n";
    WriteBytes(path, process.data(), process.size());
}

bool IsFile(const char* path) {
    DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool IsFolder(const char* path) {
    DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool ClassWouldFail(int argc, char** argv) {
    for (int index = 1; index < argc; ++index) {
        if (std::strcmp(argv[index], "-cp") == 0 && index + 1 < argc && !IsFile(argv[index + 1])) return true;
        size_t length = std::strlen(argv[index]);
        if (length > 0 && argv[index][length - 1] == '\\' && !IsFolder(argv[index])) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const char* recordPath = std::getenv("QORTEST_JAVA_RECORD");
    if (recordPath != nullptr && *recordPath != '\0') {
        const char* logPath = std::getenv("QORTEST_JAVA_LOG");
        if (logPath != nullptr && *logPath != '\0') CopySharedFile(logPath, std::string(recordPath) + ".log");
        RecordEnvironment(std::string(recordPath) + ".environment");
        RecordProcess(std::string(recordPath) + ".process");

        std::string received = GetCommandLineA();
        received.push_back('\0');
        for (int index = 0; index < argc; ++index) {
            received.append(argv[index]);
            received.push_back('\0');
        }
        WriteBytes(recordPath, received.data(), received.size());
    }
    const char* asClass = std::getenv("QORTEST_JAVA_AS_CLASS");
    if (asClass != nullptr && *asClass != '\0' && ClassWouldFail(argc, argv)) return 1;
    const char* exitCode = std::getenv("QORTEST_JAVA_EXIT");
    return exitCode != nullptr ? std::atoi(exitCode) : 0;
}

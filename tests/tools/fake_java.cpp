// Plays java.exe and the adapter class for the tests. It writes the command
// line it was started with, then every argument its C runtime parsed from it,
// each followed by a NUL, to the file that QORTEST_JAVA_RECORD names, and
// exits with the code that QORTEST_JAVA_EXIT gives (0 when unset). Beside
// that record it leaves what it found when it started: its environment block
// ("<record>.environment") and, when QORTEST_JAVA_LOG names the command log,
// the log's bytes ("<record>.log"), and the full path it was started from
// ("<record>.program").
//
// Given to RunThroughInterpreter as the interpreter, or copied under another
// name, it records the command line it was started with the same way.
#include "Win32Owners.h"

#include <windows.h>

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

}  // namespace

int main(int argc, char** argv) {
    const char* recordPath = std::getenv("QORTEST_JAVA_RECORD");
    if (recordPath != nullptr && *recordPath != '\0') {
        const char* logPath = std::getenv("QORTEST_JAVA_LOG");
        if (logPath != nullptr && *logPath != '\0') CopySharedFile(logPath, std::string(recordPath) + ".log");
        RecordEnvironment(std::string(recordPath) + ".environment");
        char program[MAX_PATH];
        DWORD programLength = GetModuleFileNameA(nullptr, program, sizeof program);
        if (programLength > 0 && programLength < sizeof program) {
            WriteBytes(std::string(recordPath) + ".program", program, programLength);
        }

        std::string received = GetCommandLineA();
        received.push_back('\0');
        for (int index = 0; index < argc; ++index) {
            received.append(argv[index]);
            received.push_back('\0');
        }
        WriteBytes(recordPath, received.data(), received.size());
    }
    const char* exitCode = std::getenv("QORTEST_JAVA_EXIT");
    return exitCode != nullptr ? std::atoi(exitCode) : 0;
}

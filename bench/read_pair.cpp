// The baseline of qorlog_bench: a program that only reads both files whole,
// as qorlog does before it looks at a byte, and writes nothing.
//
//   read_pair <backup> <log>
#include <windows.h>

#include <string>

int main(int argc, char** argv) {
    for (int index = 1; index < argc; ++index) {
        HANDLE file = CreateFileA(argv[index], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return 1;
        std::string bytes(GetFileSize(file, nullptr), '\0');
        DWORD bytesRead = 0;
        bool read = ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &bytesRead, nullptr) != FALSE;
        CloseHandle(file);
        if (!read || bytesRead != bytes.size()) return 1;
    }
    return 0;
}

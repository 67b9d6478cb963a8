// The baseline of qorlog_bench: a program that only reads both files whole,
// in the same pieces as qorlog reads them, and writes nothing.
//
//   read_pair <backup> <log>
#include <windows.h>

#include <string>

int main(int argc, char** argv) {
    constexpr DWORD kChunk = 65536;
    std::string bytes[2];
    for (int index = 1; index < argc && index <= 2; ++index) {
        HANDLE file = CreateFileA(argv[index], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return 1;
        std::string& text = bytes[index - 1];
        text.reserve(GetFileSize(file, nullptr) + kChunk);
        for (;;) {
            size_t filled = text.size();
            text.resize(filled + kChunk);
            DWORD bytesRead = 0;
            if (!ReadFile(file, text.data() + filled, kChunk, &bytesRead, nullptr)) return 1;
            text.resize(filled + bytesRead);
            if (bytesRead == 0) break;
        }
        CloseHandle(file);
    }
    return bytes[0].empty() && bytes[1].empty() ? 1 : 0;
}

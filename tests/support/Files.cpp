/*
 * Wraps the ANSI Win32 file calls for tests that prepare folders, read back results and clean up.
 * Failures are handled unevenly: a file that cannot be opened reads as an empty string, a failed
 * write throws, and the folder functions ignore what their calls return. Callers that must tell an
 * empty file from a missing one therefore need FileExists as well.
 */
#include "Files.h"

#include "Win32Owners.h"

#include <windows.h>

#include <stdexcept>

std::string ReadFileBytes(const std::string& path) {
    // Sharing read, write and delete lets the read succeed while another process still has the
    // file open for writing.
    UniqueFile file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    std::string bytes;
    if (!file.valid()) return bytes;
    char buffer[65536];
    DWORD read = 0;
    while (ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
    return bytes;
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    UniqueFile file(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) throw std::runtime_error("cannot create " + path);
    DWORD written = 0;
    // A write that succeeds but stores fewer bytes than asked counts as a failure too, so a test
    // never goes on with a cut file.
    if (!WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size()) {
        throw std::runtime_error("cannot write " + path);
    }
}

// True for folders as well, since they have attributes too.
bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void MakeDirectories(const std::string& path) {
    // By characters: in a double-byte code page a second byte may be 0x5C.
    for (const char* at = path.c_str() + (path.size() > 3 ? 3 : path.size()); *at != '\0'; at = CharNextA(at)) {
        // Each backslash ends one level. For "C:\a\b" the walk starts after "C:\", creates "C:\a"
        // here, and the call after the loop creates the full path. A level that exists only makes
        // its call fail, which does no harm.
        if (*at == '\\') CreateDirectoryA(path.substr(0, at - path.c_str()).c_str(), nullptr);
    }
    CreateDirectoryA(path.c_str(), nullptr);
}

void RemoveTree(const std::string& path) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((path + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::string name = found.cFileName;
            // Following these two entries would recurse into the same folder without end or climb
            // to its parent.
            if (name == "." || name == "..") continue;
            std::string child = path + "\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(child);
            } else {
                // DeleteFileA refuses a read-only file, so the attribute is cleared first.
                SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(child.c_str());
            }
        } while (FindNextFileA(search, &found));
        // An open search handle can keep the folder from being removed below.
        FindClose(search);
    }
    RemoveDirectoryA(path.c_str());
}

std::string ProgramsDirectory() {
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string full(path, length);
    return full.substr(0, full.find_last_of('\\'));
}

std::string FromBuildMachine(const std::string& unixPath) {
    // The build wrote the path in UTF-8; this program's ANSI calls take it in
    // their own code page, so a clone whose path holds a character outside
    // ASCII is found too.
    int wideSize = MultiByteToWideChar(CP_UTF8, 0, unixPath.c_str(), -1, nullptr, 0);
    // The length -1 made the call count the terminating NUL, so the buffer has room for it.
    std::wstring wide(static_cast<size_t>(wideSize), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, unixPath.c_str(), -1, wide.data(), wideSize);
    int size = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string path(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, path.data(), size, nullptr, nullptr);
    path.pop_back();  // the terminating NUL
    for (char& character : path) {
        if (character == '/') character = '\\';
    }
    // "/home/a" comes out as "Z:\home\a".
    return "Z:" + path;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    // A root such as "C:\" already ends in a backslash and gets no second one.
    if (!folder.empty() && folder.back() == '\\') return folder + name;
    return folder + "\\" + name;
}

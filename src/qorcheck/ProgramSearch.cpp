#include "ProgramSearch.h"

#include "FileSystem.h"

#include <windows.h>

namespace {

std::string FullPath(const std::string& path) {
    DWORD length = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
    if (length == 0) return path;
    std::string full(length, '\0');
    length = GetFullPathNameA(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0 || length >= full.size()) return path;
    full.resize(length);
    return full;
}

}  // namespace

ProgramSearch SearchProgram(const std::string& searchPath, const std::string& name) {
    ProgramSearch search;
    size_t start = 0;
    while (start <= searchPath.size()) {
        size_t end = searchPath.find(';', start);
        if (end == std::string::npos) end = searchPath.size();
        std::string entry;
        for (size_t at = start; at < end; ++at) {
            if (searchPath[at] != '"') entry.push_back(searchPath[at]);
        }
        start = end + 1;
        if (entry.empty()) continue;
        if (entry.back() != '\\' && entry.back() != '/') entry.push_back('\\');
        std::string candidate = FullPath(entry + name);
        if (IsExistingFile(candidate)) {
            search.found = candidate;
            return search;
        }
        if (IsExistingFolder(candidate)) search.foldersMet.push_back(candidate);
    }
    return search;
}

std::string ProcessSearchPath() {
    DWORD size = GetEnvironmentVariableA("PATH", nullptr, 0);
    if (size == 0) return {};
    std::string path(size, '\0');
    DWORD length = GetEnvironmentVariableA("PATH", path.data(), size);
    if (length == 0 || length >= size) return {};
    path.resize(length);
    return path;
}

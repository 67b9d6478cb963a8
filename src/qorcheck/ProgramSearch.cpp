/*
 * Walks a PATH-like string entry by entry, joins the program's name to each folder and asks
 * Windows for the attributes of the result, stopping at the first match that is not a folder.
 * Folders that carry the name are collected on the way, so the caller can see what was passed over
 * even when a file is found later.
 */
#include "ProgramSearch.h"

#include <windows.h>

namespace {

std::wstring FullPath(const std::wstring& path) {
    // Without a buffer the call returns the size including the terminating null; the second call
    // returns the length without it, so a result that fits is smaller than the buffer.
    // C:\bin\x.exe gives 13, then 12.
    DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (length == 0) return path;
    std::wstring full(length, L'\0');
    length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0 || length >= full.size()) return path;
    full.resize(length);
    return full;
}

DWORD AttributesOf(const std::wstring& path) { return GetFileAttributesW(path.c_str()); }

}  // namespace

ProgramSearch SearchProgram(const std::wstring& searchPath, const std::wstring& name) {
    ProgramSearch search;
    size_t at = 0;
    while (at <= searchPath.size()) {
        // A semicolon between quotes belongs to the folder's name; the
        // quotes themselves are no part of it.
        std::wstring entry;
        // Starts afresh for each entry; a quote that is never closed makes the rest of the string
        // one entry.
        bool quoted = false;
        for (; at < searchPath.size() && (quoted || searchPath[at] != L';'); ++at) {
            if (searchPath[at] == L'"') {
                quoted = !quoted;
            } else {
                entry.push_back(searchPath[at]);
            }
        }
        // Steps over the semicolon, or past the end, which is what stops the outer loop.
        ++at;
        if (entry.empty()) continue;
        if (entry.back() != L'\\' && entry.back() != L'/') entry.push_back(L'\\');
        std::wstring candidate = FullPath(entry + name);
        DWORD attributes = AttributesOf(candidate);
        if (attributes == INVALID_FILE_ATTRIBUTES) continue;
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            search.found = candidate;
            return search;
        }
        search.foldersMet.push_back(candidate);
    }
    return search;
}

std::wstring ProcessSearchPath() {
    DWORD size = GetEnvironmentVariableW(L"PATH", nullptr, 0);
    if (size == 0) return {};
    std::wstring path(size, L'\0');
    DWORD length = GetEnvironmentVariableW(L"PATH", path.data(), size);
    if (length == 0 || length >= size) return {};
    path.resize(length);
    return path;
}

/*
 * Answers from a path's attributes or its text alone; a path whose attributes cannot be read
 * counts as neither file nor folder.
 */
#include "FileSystem.h"

#include <windows.h>

bool IsExistingFile(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool IsExistingFolder(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('\\');
    // "C:\a\b.txt" gives "C:\a"; a bare "b.txt" gives an empty string.
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Small questions about files and folders, asked without opening anything
// for writing.
#pragma once

#include <string>

bool IsExistingFile(const std::string& path);    // a file, not a folder
bool IsExistingFolder(const std::string& path);  // a folder, not a file
// The folder part of a path: everything before its last backslash.
std::string FolderOf(const std::string& path);

// The command interpreter's search for a program given by its bare name:
// each entry of PATH in order, empty entries skipped, quotes removed (a
// semicolon between quotes is part of the folder's name), a relative entry
// taken from the current folder, as Windows' interpreter does. The current
// folder itself is not searched first: the launch keeps the interpreter out
// of it.
//
// The interpreter reads PATH as UTF-16, so the search does too: a folder
// whose name the ANSI code page cannot hold is searched as it is, never as a
// look-alike, and a PATH of the longest length an environment variable may
// have (32,767 characters) is read whole.
#pragma once

#include <string>
#include <vector>

struct ProgramSearch {
    std::wstring found;                    // full path; empty when none
    std::vector<std::wstring> foldersMet;  // entries holding a folder of that name, passed over
};

ProgramSearch SearchProgram(const std::wstring& searchPath, const std::wstring& name);

// This process's PATH, however long; empty when it has none.
std::wstring ProcessSearchPath();

// The command interpreter's search for a program given by its bare name:
// each entry of PATH in order, empty entries skipped and quotes removed as
// the interpreter removes them, a relative entry taken from the current
// folder as the interpreter takes it. The current folder itself is not
// searched first: the launch keeps the interpreter out of it.
#pragma once

#include <string>
#include <vector>

struct ProgramSearch {
    std::string found;                    // full path; empty when none
    std::vector<std::string> foldersMet;  // entries holding a folder of that name, passed over
};

ProgramSearch SearchProgram(const std::string& searchPath, const std::string& name);

// This process's PATH, however long; empty when it has none.
std::string ProcessSearchPath();

// Points entries of this program's own import table at other functions. A
// program linked statically, as ours are, calls every import through that one
// table, the C++ runtime and the C runtime's start-up code included, so one
// entry changed catches every caller in the program.
#pragma once

// Replaces the entry of every imported function named `name` (of any DLL) by
// `replacement` and returns what it held, or null when the program imports no
// such function.
void* PatchImport(const char* name, void* replacement);

// What a program file is, read from its bytes and never run: its machine
// from the PE header and its file version from the version resource.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

// IMAGE_FILE_MACHINE_I386, IMAGE_FILE_MACHINE_AMD64, ...; nothing for a file
// that is no Windows program.
std::optional<WORD> ProgramMachine(const std::wstring& path);

struct FileVersion {
    WORD parts[4];
};

// The fixed file version of the version resource; nothing when it has none.
std::optional<FileVersion> ProgramFileVersion(const std::wstring& path);

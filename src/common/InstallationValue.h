// Reads one REG_SZ value of an installation under HKEY_LOCAL_MACHINE: the
// 64-bit view first, the 32-bit view only when the key is missing there.
#pragma once

#include <windows.h>

#include <string>

enum class InstallationRead {
    Found,
    KeyMissing,     // the key is in neither view: the product is not installed
    KeyUnreadable,  // the key could not be opened for any other reason
    ValueUnusable,  // missing, too long, not REG_SZ, or shorter than allowed
    ValueInexact,   // the ANSI code page cannot hold it: it would be a look-alike
};

struct InstallationValue {
    InstallationRead outcome;
    std::string text;  // up to the first NUL, within the reported size
    // What the reading saw, so that a diagnosis can say why a value was
    // refused: the view the key was opened in (KEY_WOW64_64KEY or
    // KEY_WOW64_32KEY, 0 when in neither), the last registry call's result,
    // and the value's type and size as the query reported them.
    REGSAM view = 0;
    LSTATUS status = ERROR_SUCCESS;
    DWORD type = REG_NONE;
    DWORD size = 0;
};

// The largest value, in bytes with its NUL, that the lookups take.
inline constexpr DWORD kInstallationValueBufferSize = 260;

InstallationValue ReadInstallationValue(const char* key, const char* valueName, DWORD smallestSize);

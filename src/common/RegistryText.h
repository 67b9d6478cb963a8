// Whether a registry text read with the ANSI calls is what is stored. The
// registry keeps texts in UTF-16, and RegQueryValueExA hands over a character
// that the ANSI code page cannot hold as "?" or as a best-fit look-alike:
// InstallPath "C:\SRΩ\" reads as "C:\SRO\", a folder that any user may make
// at the root of C:, and the class would be started, and the log written,
// from there. A text is used only when it is exactly what is stored.
#pragma once

#include <windows.h>

#include <string>

// True when the REG_SZ value `valueName` of `key`, read as UTF-16 up to its
// first NUL, converts exactly to the ANSI code page and gives `text`, the
// value as RegQueryValueExA read it (up to its first NUL).
bool IsStoredTextExactly(HKEY key, const char* valueName, const std::string& text);

// Whether a program's arguments reached it exactly. The commands read their
// arguments in the ANSI code page; a character the code page cannot hold
// arrives as "?" or as a best-fit look-alike (a fullwidth quotation mark as
// ", a fullwidth percent sign as %, Ω as O), which would hand the adapter
// class another value than the one typed, or smuggle in a character that
// validation refuses. Such a command line is refused as a whole. The registry
// texts the commands use are checked the same way (RegistryText.h).
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

// `text` in code page `codePage`, when it converts there and back unchanged:
// no character falls back to the default character or to a look-alike.
std::optional<std::string> ExactConversion(std::wstring_view text, UINT codePage);
bool ConvertsExactly(std::wstring_view text, UINT codePage);

// The running program's whole wide command line, in the active ANSI code
// page. Its own path counts too: the C runtime splits the converted line, so a
// look-alike quote in argument 0 would move every argument after it.
bool CommandLineConvertsExactly();

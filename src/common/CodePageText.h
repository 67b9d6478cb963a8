// Walking narrow text of an ANSI code page by its characters, never by bytes:
// in the double-byte code pages (932, 936, 949, 950) a lead byte takes the
// next byte with it, and that second byte can look like any ASCII character.
#pragma once

#include <windows.h>

#include <string_view>

// Where the character that starts at `at` ends.
inline size_t NextCharacter(std::string_view text, size_t at, UINT codePage) {
    bool lead = IsDBCSLeadByteEx(codePage, static_cast<BYTE>(text[at])) != FALSE;
    return lead && at + 1 < text.size() ? at + 2 : at + 1;
}

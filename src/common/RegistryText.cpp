/*
 * Reads the value again as UTF-16, first its size and then its data, converts it and compares the
 * result with the text the caller holds. A failed read, another type or an inexact conversion all
 * give false.
 */
#include "RegistryText.h"

#include "ExactArguments.h"

#include <string_view>

bool IsStoredTextExactly(HKEY key, const char* valueName, const std::string& text) {
    // Our value names are ASCII.
    std::wstring name(valueName, valueName + std::char_traits<char>::length(valueName));
    DWORD type = REG_NONE;
    DWORD size = 0;
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ) {
        return false;
    }
    // A value changed since the first query no longer fits: not the text read.
    std::wstring data(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(data.size() * sizeof(wchar_t));
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ) {
        return false;
    }
    std::wstring_view stored(data.data(), size / sizeof(wchar_t));
    // Registry data need not end in a NUL; without one, find gives npos and the whole view is
    // kept.
    stored = stored.substr(0, stored.find(L'\0'));
    std::optional<std::string> converted = ExactConversion(stored, GetACP());
    return converted && *converted == text;
}

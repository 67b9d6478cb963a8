/*
 * Reads one installation value in stages: open the key, query the value, check its type and size,
 * then check that the ANSI text matches what is stored. The first stage that fails sets the
 * outcome and returns, leaving the text empty but keeping the view, status, type and size seen so
 * far.
 */
#include "InstallationValue.h"

#include "RegistryText.h"
#include "Win32Owners.h"

#include <cstring>

InstallationValue ReadInstallationValue(const char* key, const char* valueName, DWORD smallestSize) {
    InstallationValue value{InstallationRead::Found, {}};
    UniqueHkey opened;
    value.view = KEY_WOW64_64KEY;
    value.status = RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_READ | value.view, opened.put());
    // Only a key missing from the 64-bit view sends us to the 32-bit one; a
    // key we may not read there is not looked for elsewhere.
    if (value.status == ERROR_FILE_NOT_FOUND) {
        value.view = KEY_WOW64_32KEY;
        value.status = RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_READ | value.view, opened.put());
    }
    if (value.status == ERROR_FILE_NOT_FOUND) {
        value.view = 0;
        value.outcome = InstallationRead::KeyMissing;
        return value;
    }
    if (value.status != ERROR_SUCCESS) {
        value.outcome = InstallationRead::KeyUnreadable;
        return value;
    }

    char data[kInstallationValueBufferSize];
    value.size = sizeof data;
    value.status =
        RegQueryValueExA(opened.get(), valueName, nullptr, &value.type, reinterpret_cast<BYTE*>(data), &value.size);
    // A value over 260 bytes fails the query with ERROR_MORE_DATA and ends here too, with its
    // needed size in value.size.
    if (value.status != ERROR_SUCCESS || value.type != REG_SZ || value.size < smallestSize) {
        value.outcome = InstallationRead::ValueUnusable;
        return value;
    }
    // Registry text may be stored without a NUL, so the search stops at the reported size.
    std::string text(data, strnlen(data, value.size));
    if (!IsStoredTextExactly(opened.get(), valueName, text)) {
        value.outcome = InstallationRead::ValueInexact;
        return value;
    }
    value.text = text;
    return value;
}

// Sets up installations in the registry of the Wine prefix: exact bytes and
// types, in either view.
#pragma once

#include <windows.h>

#include <map>
#include <string>

enum class RegistryView { Bits64, Bits32 };

// Creates the key as needed and stores `data` exactly (no NUL is added).
void SetRegistryValue(RegistryView view, const std::string& key, const std::string& name, DWORD type,
                      const std::string& data);
// A REG_SZ value holding `text` and its terminating NUL.
void SetRegistryString(RegistryView view, const std::string& key, const std::string& name, const std::string& text);
// The same stored by the wide call, as a Unicode program stores it: any
// character, whether the ANSI code page holds it or not.
void SetRegistryWideString(RegistryView view, const std::string& key, const std::string& name,
                           const std::wstring& text);
// `text` as the ANSI registry calls hand it over: a character the ANSI code
// page cannot hold becomes "?" or a best-fit look-alike (Ω becomes O in 1252).
std::string AsReadByAnsiCalls(const std::wstring& text);
void DeleteRegistryValue(RegistryView view, const std::string& key, const std::string& name);
// Denies everyone every access to the key (it must exist), as a key whose
// security shuts administrators out.
void DenyRegistryKeyAccess(RegistryView view, const std::string& key);
// The key and everything below it; nothing when it is missing. A key that
// denies access is removed too, when it has no subkeys.
void DeleteRegistryKey(RegistryView view, const std::string& key);
// Both products gone from both views.
void DeleteInstallationKeys();

// Every value of the installations' keys in both views, byte for byte with
// its type, by "key|view|name": what a run must leave as it found it.
std::map<std::string, std::string> InstallationRegistryValues();

/*
 * Edits and reads keys under HKEY_LOCAL_MACHINE, each time in an explicitly chosen 64-bit or
 * 32-bit view. The setters create a missing key on the way and throw when a call fails, while
 * deletion tolerates what is already gone. DeleteInstallationKeys clears the three installation
 * keys in both views, and InstallationRegistryValues takes a snapshot of the same keys that can be
 * compared with another.
 */
#include "RegistryEditor.h"

#include "InstallationKeys.h"
#include "Win32Owners.h"

#include <stdexcept>

namespace {

// The flag must go with every open, create and delete; without it the view would follow the
// bitness of the test program.
REGSAM ViewFlag(RegistryView view) { return view == RegistryView::Bits64 ? KEY_WOW64_64KEY : KEY_WOW64_32KEY; }

// Opens the key if it exists, so several values can be set under it one after the other.
UniqueHkey CreateKey(RegistryView view, const std::string& key) {
    UniqueHkey opened;
    LSTATUS status = RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | ViewFlag(view),
                                     nullptr, opened.put(), nullptr);
    if (status != ERROR_SUCCESS) throw std::runtime_error("cannot create key " + key);
    return opened;
}

}  // namespace

// Stores the bytes of `data` exactly as given, so a test can write any type, even a string without
// its terminating NUL.
void SetRegistryValue(RegistryView view, const std::string& key, const std::string& name, DWORD type,
                      const std::string& data) {
    UniqueHkey opened = CreateKey(view, key);
    LSTATUS status = RegSetValueExA(opened.get(), name.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                                    static_cast<DWORD>(data.size()));
    if (status != ERROR_SUCCESS) throw std::runtime_error("cannot set value " + name);
}

void SetRegistryWideString(RegistryView view, const std::string& key, const std::string& name,
                           const std::wstring& text) {
    UniqueHkey opened = CreateKey(view, key);
    const std::wstring wideName(name.begin(), name.end());  // our value names are ASCII
    // The size is in bytes and includes the terminating NUL: "ab" is stored as (2 + 1) * 2 = 6
    // bytes.
    LSTATUS status = RegSetValueExW(opened.get(), wideName.c_str(), 0, REG_SZ,
                                    reinterpret_cast<const BYTE*>(text.c_str()),
                                    static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    if (status != ERROR_SUCCESS) throw std::runtime_error("cannot set value " + name);
}

// Gives tests the text to expect when a wide value is read through the ANSI code page; characters
// that page lacks come back replaced.
std::string AsReadByAnsiCalls(const std::wstring& text) {
    if (text.empty()) return {};
    int length = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                     nullptr);
    std::string narrow(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), narrow.data(), length, nullptr, nullptr);
    return narrow;
}

void SetRegistryString(RegistryView view, const std::string& key, const std::string& name, const std::string& text) {
    // The extra byte is the NUL that c_str() guarantees, so "ab" is stored as three bytes.
    SetRegistryValue(view, key, name, REG_SZ, std::string(text.c_str(), text.size() + 1));
}

void DeleteRegistryValue(RegistryView view, const std::string& key, const std::string& name) {
    UniqueHkey opened;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_ALL_ACCESS | ViewFlag(view), opened.put()) ==
        ERROR_SUCCESS) {
        RegDeleteValueA(opened.get(), name.c_str());
    }
}

// Replaces the key's access list with a single entry that denies everything to Everyone. Later
// opens for reading or writing then fail, even for an administrator.
void DenyRegistryKeyAccess(RegistryView view, const std::string& key) {
    UniqueHkey opened;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_ALL_ACCESS | ViewFlag(view), opened.put()) !=
        ERROR_SUCCESS) {
        throw std::runtime_error("cannot open key " + key);
    }
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    UniqueSid everyone;
    if (!AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, everyone.put())) {
        throw std::runtime_error("cannot make the Everyone identifier");
    }
    // The list is built in place here. DWORD alignment is required by InitializeAcl, and 256 bytes
    // are ample for one entry.
    alignas(DWORD) char aclBuffer[256];
    PACL acl = reinterpret_cast<PACL>(aclBuffer);
    SECURITY_DESCRIPTOR descriptor;
    // The order matters: the list must be initialized before the entry is added, and the
    // descriptor before the list is attached. The descriptor only points to the list, so both must
    // stay alive until RegSetKeySecurity has read them.
    if (!InitializeAcl(acl, sizeof aclBuffer, ACL_REVISION) ||
        !AddAccessDeniedAce(acl, ACL_REVISION, KEY_ALL_ACCESS, everyone.get()) ||
        !InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
        !SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE) ||
        RegSetKeySecurity(opened.get(), DACL_SECURITY_INFORMATION, &descriptor) != ERROR_SUCCESS) {
        throw std::runtime_error("cannot deny access to key " + key);
    }
}

void DeleteRegistryKey(RegistryView view, const std::string& key) {
    UniqueHkey opened;
    // The key may be missing or refuse full access. It is then deleted by name alone, and the
    // result is ignored.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_ALL_ACCESS | ViewFlag(view), opened.put()) !=
        ERROR_SUCCESS) {
        RegDeleteKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), ViewFlag(view), 0);
        return;
    }
    // With no subkey name this empties the opened key of its values and subkeys but leaves the key
    // itself. RegDeleteKeyExA below would refuse a key that still has subkeys.
    RegDeleteTreeA(opened.get(), nullptr);
    // Closed first, because a deleted key lingers until its last handle is closed.
    opened.reset();
    RegDeleteKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), ViewFlag(view), 0);
}

void DeleteInstallationKeys() {
    for (RegistryView view : {RegistryView::Bits64, RegistryView::Bits32}) {
        DeleteRegistryKey(view, kRecoveryManagerKey);
        DeleteRegistryKey(view, kModulePathKey);
        DeleteRegistryKey(view, kModuleVersionKey);
    }
}

std::map<std::string, std::string> InstallationRegistryValues() {
    std::map<std::string, std::string> values;
    for (const char* key : {kRecoveryManagerKey, kModulePathKey, kModuleVersionKey}) {
        for (REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
            UniqueHkey opened;
            // A key that is missing or cannot be read adds nothing to the snapshot.
            if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_READ | view, opened.put()) != ERROR_SUCCESS) continue;
            for (DWORD index = 0;; ++index) {
                char name[256];
                // Both sizes are set anew on each pass, since RegEnumValueA overwrites them with
                // the lengths it found.
                DWORD nameSize = sizeof name;
                BYTE data[4096];
                DWORD dataSize = sizeof data;
                DWORD type = 0;
                if (RegEnumValueA(opened.get(), index, name, &nameSize, nullptr, &type, data, &dataSize) !=
                    ERROR_SUCCESS) {
                    break;
                }
                // Key path, view and value name together keep entries of the two views apart. The
                // type goes before the data, so a REG_SZ value starts with "1:" and a change of
                // type alone shows as a difference.
                values[std::string(key) + "|" + std::to_string(view) + "|" + name] =
                    std::to_string(type) + ":" + std::string(reinterpret_cast<char*>(data), dataSize);
            }
        }
    }
    return values;
}

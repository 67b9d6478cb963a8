/*
 * Reads a folder's access list and walks its entries in order, stopping at the first that allows a
 * writing right to one of a fixed set of well-known identities. AdministratorsOnly therefore means
 * that no such entry was met; entries for other accounts or groups do not alter the answer.
 */
#include "FolderAccess.h"

#include <aclapi.h>

#include <memory>

namespace {

// One of these bits is enough. On a folder, FILE_WRITE_DATA adds files and FILE_APPEND_DATA adds
// subfolders; WRITE_DAC and WRITE_OWNER let their holder obtain the rest.
constexpr ACCESS_MASK kWritingRights = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_DELETE_CHILD | WRITE_DAC |
                                       WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL | DELETE;

constexpr WELL_KNOWN_SID_TYPE kOtherUsers[] = {WinWorldSid,     WinAuthenticatedUserSid, WinBuiltinUsersSid,
                                               WinInteractiveSid, WinBuiltinGuestsSid,   WinAnonymousSid};

struct LocalFreeDeleter {
    void operator()(void* block) const { ::LocalFree(block); }
};

bool IsOtherUser(PSID sid) {
    for (WELL_KNOWN_SID_TYPE type : kOtherUsers) {
        BYTE known[SECURITY_MAX_SID_SIZE];
        // The call reads the buffer's capacity from size and writes the SID's length back, so it
        // is set anew for each type.
        DWORD size = sizeof known;
        if (CreateWellKnownSid(type, nullptr, known, &size) && EqualSid(sid, known)) return true;
    }
    return false;
}

}  // namespace

FolderWriters WhoMayWriteFolder(const std::wstring& folder, DWORD* error) {
    PACL list = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    DWORD status = GetNamedSecurityInfoW(folder.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                         nullptr, &list, nullptr, &descriptor);
    if (status != ERROR_SUCCESS) {
        *error = status;
        return FolderWriters::Unknown;
    }
    // The list points into the descriptor, so this owner must outlive the loop; the list is never
    // freed by itself.
    std::unique_ptr<void, LocalFreeDeleter> owned(descriptor);
    // A null list differs from an empty one, which allows nobody and passes through the loop
    // without a match.
    if (list == nullptr) return FolderWriters::OtherUsers;
    for (DWORD index = 0; index < list->AceCount; ++index) {
        void* entry = nullptr;
        if (!GetAce(list, index, &entry)) continue;
        const ACE_HEADER* header = static_cast<const ACE_HEADER*>(entry);
        // An entry that only passes on to what is made inside does not apply here.
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE) != 0) continue;
        ACCESS_ALLOWED_ACE* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
        // The SID is stored inside the entry, beginning at SidStart, so the address of that field
        // serves as the SID.
        if ((allowed->Mask & kWritingRights) != 0 && IsOtherUser(&allowed->SidStart)) return FolderWriters::OtherUsers;
    }
    return FolderWriters::AdministratorsOnly;
}

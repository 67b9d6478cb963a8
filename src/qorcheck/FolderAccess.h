// Whether users who are not administrators may put files into a folder, read
// from the folder's access list: an allowing entry for Everyone, Authenticated
// Users, Users, Interactive, Guests or Anonymous that grants writing, adding,
// deleting what is inside, or changing the list or the owner. A missing list
// lets everyone do everything. Denying entries are not weighed: a WARN too
// many is safer than one too few.
#pragma once

#include <windows.h>

#include <string>

enum class FolderWriters { AdministratorsOnly, OtherUsers, Unknown };

// Unknown with the error in `*error` when the list cannot be read.
FolderWriters WhoMayWriteFolder(const std::wstring& folder, DWORD* error);

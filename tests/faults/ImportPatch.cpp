/*
 * Finds a function by name in the import table of the running executable's loaded image and
 * overwrites its resolved address. The walk goes from the image's headers to the import directory,
 * then through each library's lookup and address tables in step, and WriteSlot changes the
 * matching entry.
 */
#include "ImportPatch.h"

#include <windows.h>

#include <cstring>

namespace {

void* AtOffset(BYTE* image, DWORD offset) { return image + offset; }

// Writes one slot of the table, which the loader may have left read-only.
void WriteSlot(ULONG_PTR* slot, ULONG_PTR value) {
    DWORD oldProtection = 0;
    VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &oldProtection);
    *slot = value;
    // VirtualProtect fails without a place for the previous protection, so the variable is passed
    // again.
    VirtualProtect(slot, sizeof *slot, oldProtection, &oldProtection);
}

}  // namespace

void* PatchImport(const char* name, void* replacement) {
    BYTE* image = reinterpret_cast<BYTE*>(GetModuleHandleA(nullptr));
    auto* dos = static_cast<IMAGE_DOS_HEADER*>(AtOffset(image, 0));
    auto* nt = static_cast<IMAGE_NT_HEADERS*>(AtOffset(image, dos->e_lfanew));
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0) return nullptr;

    void* original = nullptr;
    for (auto* library = static_cast<IMAGE_IMPORT_DESCRIPTOR*>(AtOffset(image, imports.VirtualAddress));
         library->Name != 0; ++library) {
        // The names stay in the lookup table; the address table holds the
        // resolved addresses that the calls go through.
        auto* names = static_cast<IMAGE_THUNK_DATA*>(AtOffset(image, library->OriginalFirstThunk));
        auto* addresses = static_cast<IMAGE_THUNK_DATA*>(AtOffset(image, library->FirstThunk));
        for (; names->u1.AddressOfData != 0; ++names, ++addresses) {
            // An import by ordinal has no name: its entry holds a number, not an offset to follow.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            auto* byName = static_cast<IMAGE_IMPORT_BY_NAME*>(AtOffset(image, names->u1.AddressOfData));
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), name) != 0) continue;
            // Must be read before the slot is overwritten. The search goes on after a match, so of
            // two matching entries the later one's address is returned.
            original = reinterpret_cast<void*>(addresses->u1.Function);
            WriteSlot(reinterpret_cast<ULONG_PTR*>(&addresses->u1.Function), reinterpret_cast<ULONG_PTR>(replacement));
        }
    }
    return original;
}

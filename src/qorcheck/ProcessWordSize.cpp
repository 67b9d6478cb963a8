/*
 * Derives the word sizes from the pointer size and the WOW64 state, and switches the file system
 * redirector off within a scope.
 */
#include "ProcessWordSize.h"

#include <windows.h>

bool IsRedirectedProcess() {
    BOOL wow64 = FALSE;
    return sizeof(void*) == 4 && IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

int ProgramBits() { return static_cast<int>(sizeof(void*) * 8); }

// A 64-bit program needs 64-bit Windows; a 32-bit one must ask whether it is redirected.
int WindowsBits() { return ProgramBits() == 64 || IsRedirectedProcess() ? 64 : 32; }

bool RunsOnThisWindows(WORD machine) {
    SYSTEM_INFO system;
    // GetSystemInfo would describe the emulated processor to a 32-bit program under WOW64.
    GetNativeSystemInfo(&system);
    switch (machine) {
    case IMAGE_FILE_MACHINE_I386:
        return true;
    case IMAGE_FILE_MACHINE_AMD64:
        // Windows on ARM64 runs x64 programs as well.
        return system.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64 ||
               system.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_ARM64;
    case IMAGE_FILE_MACHINE_ARM64:
        return system.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_ARM64;
    default:
        return false;
    }
}

RedirectionOff::RedirectionOff() {
    // off_ records that the switch succeeded, so the destructor reverts only a state that
    // previous_ really holds.
    if (IsRedirectedProcess()) off_ = Wow64DisableWow64FsRedirection(&previous_) != FALSE;
}

RedirectionOff::~RedirectionOff() {
    if (off_) Wow64RevertWow64FsRedirection(previous_);
}

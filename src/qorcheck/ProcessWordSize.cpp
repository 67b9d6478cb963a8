#include "ProcessWordSize.h"

#include <windows.h>

bool IsRedirectedProcess() {
    BOOL wow64 = FALSE;
    return sizeof(void*) == 4 && IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

int ProgramBits() { return static_cast<int>(sizeof(void*) * 8); }

int WindowsBits() { return ProgramBits() == 64 || IsRedirectedProcess() ? 64 : 32; }

RedirectionOff::RedirectionOff() {
    if (IsRedirectedProcess()) off_ = Wow64DisableWow64FsRedirection(&previous_) != FALSE;
}

RedirectionOff::~RedirectionOff() {
    if (off_) Wow64RevertWow64FsRedirection(previous_);
}

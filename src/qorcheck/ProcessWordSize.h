// Word sizes of this program and of Windows, and the file system redirector
// that a 32-bit program meets on 64-bit Windows.
#pragma once

#include <windows.h>

// True for a 32-bit program on 64-bit Windows: System32 shows it SysWOW64.
bool IsRedirectedProcess();
int ProgramBits();
int WindowsBits();
// Whether this Windows starts a program made for `machine`
// (IMAGE_FILE_MACHINE_I386, ...): its own processor's, and x86 everywhere.
bool RunsOnThisWindows(WORD machine);

// Turns the redirector off for this thread while it lives; it does nothing
// where there is no redirector.
class RedirectionOff {
public:
    RedirectionOff();
    ~RedirectionOff();
    RedirectionOff(const RedirectionOff&) = delete;
    RedirectionOff& operator=(const RedirectionOff&) = delete;

private:
    void* previous_ = nullptr;
    bool off_ = false;
};

// The guard check and dispatch pointers of the shipped programs, which the
// load configuration names (GuardLoadConfig.cpp). Windows' loader replaces
// them with its own check of every indirect call; until then, and where the
// loader enforces nothing, the check lets every call through. The test builds
// link a strict check in their place (tests/guard/StrictGuardCheck.cpp).
//
// The check takes the target in ecx (32-bit) or rcx and returns; the
// dispatch (64-bit only) takes it in rax and jumps there, with the call's
// arguments untouched.

#include "GuardPointers.h"

#if defined(__x86_64__)
__asm__(
    "  .text\n"
    "  .p2align 4\n"
    "qor_guard_check_nothing:\n"
    "  ret\n"
    "  .p2align 4\n"
    "qor_guard_dispatch_unchecked:\n"
    "  jmp *%rax\n" QOR_GUARD_POINTERS("qor_guard_check_nothing", "qor_guard_dispatch_unchecked"));
#elif defined(__i386__)
__asm__(
    "  .text\n"
    "  .p2align 4\n"
    "_qor_guard_check_nothing:\n"
    "  ret\n" QOR_GUARD_POINTERS("_qor_guard_check_nothing", "0"));
#endif

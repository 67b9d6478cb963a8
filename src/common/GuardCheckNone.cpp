// The guard check and dispatch pointers of the shipped programs, which the
// load configuration names (GuardLoadConfig.cpp). Windows' loader replaces
// them with its own check of every indirect call; until then, and where the
// loader enforces nothing, the check lets every call through. The test builds
// link a strict check in their place (tests/guard/StrictGuardCheck.cpp).
//
// The check takes the target in ecx (32-bit) or rcx and returns; the
// dispatch (64-bit only) takes it in rax and jumps there, with the call's
// arguments untouched. The pointers lie in .00cfg, read-only, where the
// loader expects them.

#if defined(__x86_64__)
__asm__(
    "  .text\n"
    "  .p2align 4\n"
    "qor_guard_check_nothing:\n"
    "  ret\n"
    "  .p2align 4\n"
    "qor_guard_dispatch_unchecked:\n"
    "  jmp *%rax\n"
    "  .section .00cfg,\"dr\"\n"
    "  .globl __guard_check_icall_fptr\n"
    "  .globl __guard_dispatch_icall_fptr\n"
    "  .p2align 3\n"
    "__guard_check_icall_fptr:\n"
    "  .quad qor_guard_check_nothing\n"
    "__guard_dispatch_icall_fptr:\n"
    "  .quad qor_guard_dispatch_unchecked\n"
    "  .text\n");
#elif defined(__i386__)
__asm__(
    "  .text\n"
    "  .p2align 4\n"
    "_qor_guard_check_nothing:\n"
    "  ret\n"
    "  .section .00cfg,\"dr\"\n"
    "  .globl ___guard_check_icall_fptr\n"
    "  .globl ___guard_dispatch_icall_fptr\n"
    "  .p2align 2\n"
    "___guard_check_icall_fptr:\n"
    "  .long _qor_guard_check_nothing\n"
    "___guard_dispatch_icall_fptr:\n"
    "  .long 0\n"
    "  .text\n");
#else
#error "guard check pointers for this processor are not written yet"
#endif

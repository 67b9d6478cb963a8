// The guard check and dispatch pointers that the load configuration names
// (GuardLoadConfig.cpp), as assembly: QOR_GUARD_POINTERS(check, dispatch)
// gives the lines that define them pointing at the named routines. They lie
// in .00cfg, read-only, where Windows' loader expects them. 32-bit code has
// no dispatch: its pointer stays zero (give "0"), and C names carry a leading
// underscore.
#pragma once

#if defined(__x86_64__)
#define QOR_GUARD_POINTERS(check, dispatch)   \
    "  .section .00cfg,\"dr\"\n"              \
    "  .globl __guard_check_icall_fptr\n"     \
    "  .globl __guard_dispatch_icall_fptr\n"  \
    "  .p2align 3\n"                          \
    "__guard_check_icall_fptr:\n"             \
    "  .quad " check "\n"                     \
    "__guard_dispatch_icall_fptr:\n"          \
    "  .quad " dispatch "\n"                  \
    "  .text\n"
#elif defined(__i386__)
#define QOR_GUARD_POINTERS(check, dispatch)   \
    "  .section .00cfg,\"dr\"\n"              \
    "  .globl ___guard_check_icall_fptr\n"    \
    "  .globl ___guard_dispatch_icall_fptr\n" \
    "  .p2align 2\n"                          \
    "___guard_check_icall_fptr:\n"            \
    "  .long " check "\n"                     \
    "___guard_dispatch_icall_fptr:\n"         \
    "  .long " dispatch "\n"                  \
    "  .text\n"
#else
#error "guard check pointers for this processor are not written yet"
#endif

// The image's load configuration, which Windows' loader reads for Control
// Flow Guard: where the guard check and dispatch pointers are, and the table
// of valid call targets with its flags, which lld writes and names with the
// __guard_* symbols. mingw-w64's runtime brings none, so every program links
// this one (cmake/ControlFlowGuard.cmake).
//
// The layout is the PE format's IMAGE_LOAD_CONFIG_DIRECTORY32/64 as far as
// the long jump target table; fields we do not use stay zero. It is written
// in assembly because the linker's symbols are absolute values that C++
// cannot put into a 32-bit field of a static initialiser. On 32-bit the C
// names carry a leading underscore.

#if defined(__x86_64__)
__asm__(
    "  .section .rdata,\"dr\"\n"
    "  .globl _load_config_used\n"
    "  .p2align 3\n"
    "_load_config_used:\n"
    "  .long 192\n"                            // Size
    "  .long 0, 0, 0, 0, 0\n"                  // TimeDateStamp, versions, global flags, timeout
    "  .quad 0, 0, 0, 0, 0, 0\n"               // decommit thresholds, lock prefixes, allocation limits, affinity
    "  .long 0, 0\n"                           // ProcessHeapFlags, CSDVersion and DependentLoadFlags
    "  .quad 0, 0, 0, 0\n"                     // EditList, SecurityCookie, SEHandlerTable and count
    "  .quad __guard_check_icall_fptr\n"       // GuardCFCheckFunctionPointer
    "  .quad __guard_dispatch_icall_fptr\n"    // GuardCFDispatchFunctionPointer
    "  .quad __guard_fids_table\n"             // GuardCFFunctionTable
    "  .quad __guard_fids_count\n"             // GuardCFFunctionCount
    "  .long __guard_flags\n"                  // GuardFlags
    "  .long 0, 0, 0\n"                        // CodeIntegrity
    "  .quad __guard_iat_table\n"              // GuardAddressTakenIatEntryTable
    "  .quad __guard_iat_count\n"              // GuardAddressTakenIatEntryCount
    "  .quad __guard_longjmp_table\n"          // GuardLongJumpTargetTable
    "  .quad __guard_longjmp_count\n"          // GuardLongJumpTargetCount
    "  .text\n");
#elif defined(__i386__)
__asm__(
    "  .section .rdata,\"dr\"\n"
    "  .globl __load_config_used\n"
    "  .p2align 2\n"
    "__load_config_used:\n"
    "  .long 120\n"                            // Size
    "  .long 0, 0, 0, 0, 0\n"                  // TimeDateStamp, versions, global flags, timeout
    "  .long 0, 0, 0, 0, 0, 0, 0, 0\n"         // decommit thresholds to CSDVersion and DependentLoadFlags
    "  .long 0, 0, 0, 0\n"                     // EditList, SecurityCookie, SEHandlerTable and count
    "  .long ___guard_check_icall_fptr\n"      // GuardCFCheckFunctionPointer
    "  .long ___guard_dispatch_icall_fptr\n"   // GuardCFDispatchFunctionPointer
    "  .long ___guard_fids_table\n"            // GuardCFFunctionTable
    "  .long ___guard_fids_count\n"            // GuardCFFunctionCount
    "  .long ___guard_flags\n"                 // GuardFlags
    "  .long 0, 0, 0\n"                        // CodeIntegrity
    "  .long ___guard_iat_table\n"             // GuardAddressTakenIatEntryTable
    "  .long ___guard_iat_count\n"             // GuardAddressTakenIatEntryCount
    "  .long ___guard_longjmp_table\n"         // GuardLongJumpTargetTable
    "  .long ___guard_longjmp_count\n"         // GuardLongJumpTargetCount
    "  .text\n");
#else
#error "a load configuration for this processor is not written yet"
#endif

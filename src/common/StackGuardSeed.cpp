// Gives the stack protector's guard its random value at start-up, before any
// other constructor runs. libssp's own start-up code would do it through
// CryptAcquireContext, which loads a cryptographic provider DLL: a start of a
// command took 1.3 to 2.1 times as long under Wine. RtlGenRandom comes with
// advapi32, which every command imports anyway. libssp's code sees the
// guard set and leaves it; should RtlGenRandom fail, the guard stays zero
// and libssp fills it its own way.
//
// Linked into each program as an object of its own (qor_add_program): in a
// static library nothing would pull it in.

#include <windows.h>
#include <ntsecapi.h>

extern "C" void* __stack_chk_guard;  // libssp's

namespace {

// Priority 101, the first one free for programs, runs before every
// constructor without one. The function that changes the guard cannot check
// it on its way out.
__attribute__((constructor(101), no_stack_protector)) void SeedStackGuard() {
    RtlGenRandom(&__stack_chk_guard, sizeof __stack_chk_guard);
}

}  // namespace

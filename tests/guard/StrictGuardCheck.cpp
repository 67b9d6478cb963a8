// The guard check of the test builds, in place of the one that does nothing
// until Windows' loader replaces it (src/common/GuardCheckNone.cpp). Wine
// puts no check of its own in place, so without this one no test would see
// an indirect call to a target that Windows would stop.
//
// A target in this image must be the start of a function listed in its own
// table of valid call targets, which the linker wrote into the load
// configuration. A target in another module (Windows' DLLs, whose functions
// our code calls through pointers, as the handle owners' deleters do) must
// be a function that module exports: Windows' own DLLs list those among
// their valid targets, while Wine's DLLs carry no table to read. A stopped
// call ends the process at once, as Windows does, with a message on
// standard error and STATUS_STACK_BUFFER_OVERRUN as its exit code.

#include "GuardPointers.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

// Load configuration fields (IMAGE_LOAD_CONFIG_DIRECTORY32/64) that
// mingw-w64's winnt.h does not declare yet.
struct GuardFields {
    uintptr_t functionTable;  // GuardCFFunctionTable: a VA
    uintptr_t functionCount;  // GuardCFFunctionCount
    DWORD flags;              // GuardFlags
};
#if defined(__x86_64__)
constexpr DWORD kGuardFieldsOffset = 128;
#else
constexpr DWORD kGuardFieldsOffset = 80;
#endif
constexpr DWORD kGuardFunctionTableEntrySizeMask = 0xF0000000;  // bytes after each RVA
constexpr int kGuardFunctionTableEntrySizeShift = 28;
constexpr DWORD kStatusStackBufferOverrun = 0xC0000409;

const BYTE* Image() { return reinterpret_cast<const BYTE*>(&__ImageBase); }

const IMAGE_DATA_DIRECTORY& Directory(const BYTE* module, int entry) {
    auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(module + dos->e_lfanew);
    return nt->OptionalHeader.DataDirectory[entry];
}

const GuardFields* ImageGuardFields() {
    const IMAGE_DATA_DIRECTORY& directory = Directory(Image(), IMAGE_DIRECTORY_ENTRY_LOAD_CONFIG);
    if (directory.VirtualAddress == 0 || directory.Size < kGuardFieldsOffset + sizeof(GuardFields)) return nullptr;
    return reinterpret_cast<const GuardFields*>(Image() + directory.VirtualAddress + kGuardFieldsOffset);
}

// True when target is an entry of the table: the RVAs stand in ascending
// order, each followed by the flags' number of metadata bytes.
bool InGuardTable(uintptr_t target) {
    const GuardFields* fields = ImageGuardFields();
    uintptr_t image = reinterpret_cast<uintptr_t>(Image());
    if (fields == nullptr || fields->functionTable == 0 || target < image) return false;
    uintptr_t rva = target - image;
    size_t stride = sizeof(DWORD) + ((fields->flags & kGuardFunctionTableEntrySizeMask) >> kGuardFunctionTableEntrySizeShift);
    auto* table = reinterpret_cast<const BYTE*>(fields->functionTable);
    size_t low = 0;
    size_t high = fields->functionCount;
    while (low < high) {
        size_t middle = low + (high - low) / 2;
        DWORD entry = *reinterpret_cast<const DWORD*>(table + middle * stride);
        if (entry == rva) return true;
        if (entry < rva) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return false;
}

// True when target lies in another loaded module and is the address of a
// function that module exports.
bool ExportedByAnotherModule(uintptr_t target) {
    HMODULE module = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCSTR>(target), &module)) {
        return false;
    }
    auto* base = reinterpret_cast<const BYTE*>(module);
    const IMAGE_DATA_DIRECTORY& exports = Directory(base, IMAGE_DIRECTORY_ENTRY_EXPORT);
    if (base == Image() || exports.VirtualAddress == 0) return false;
    auto* directory = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + exports.VirtualAddress);
    auto* functions = reinterpret_cast<const DWORD*>(base + directory->AddressOfFunctions);
    uintptr_t rva = target - reinterpret_cast<uintptr_t>(base);
    for (DWORD index = 0; index < directory->NumberOfFunctions; ++index) {
        if (functions[index] == rva) return true;
    }
    return false;
}

}  // namespace

// Called by the assembly below with the call's target; returns only when the
// target is valid.
extern "C" void QorStrictGuardCheck(uintptr_t target) {
    if (InGuardTable(target) || ExportedByAnotherModule(target)) return;
    char message[128];
    int length = std::snprintf(message, sizeof message,
                               "guard check: an indirect call to %#llx is not a valid call target of this program; "
                               "stopped\n",
                               static_cast<unsigned long long>(target));
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), message, static_cast<DWORD>(length), &written, nullptr);
    TerminateProcess(GetCurrentProcess(), kStatusStackBufferOverrun);
}

// The check and, on 64-bit, the dispatch, as the compiler calls them: the
// target in ecx or rcx (the check, which returns) or in rax (the dispatch,
// which jumps there). Every register that can carry a call's arguments is
// kept, so the checked call goes on as if nothing had run.
#if defined(__x86_64__)
#define QOR_SAVE_ARGUMENT_REGISTERS                                                                        \
    "  push %rax\n  push %rcx\n  push %rdx\n  push %r8\n  push %r9\n  push %r10\n  push %r11\n"            \
    "  sub $128, %rsp\n"                                                                                   \
    "  movdqu %xmm0, 32(%rsp)\n  movdqu %xmm1, 48(%rsp)\n  movdqu %xmm2, 64(%rsp)\n"                       \
    "  movdqu %xmm3, 80(%rsp)\n  movdqu %xmm4, 96(%rsp)\n  movdqu %xmm5, 112(%rsp)\n"
#define QOR_RESTORE_ARGUMENT_REGISTERS                                                                     \
    "  movdqu 32(%rsp), %xmm0\n  movdqu 48(%rsp), %xmm1\n  movdqu 64(%rsp), %xmm2\n"                       \
    "  movdqu 80(%rsp), %xmm3\n  movdqu 96(%rsp), %xmm4\n  movdqu 112(%rsp), %xmm5\n"                      \
    "  add $128, %rsp\n"                                                                                   \
    "  pop %r11\n  pop %r10\n  pop %r9\n  pop %r8\n  pop %rdx\n  pop %rcx\n  pop %rax\n"
__asm__(
    "  .text\n"
    "  .p2align 4\n"
    "qor_strict_guard_check:\n" QOR_SAVE_ARGUMENT_REGISTERS
    "  call QorStrictGuardCheck\n" QOR_RESTORE_ARGUMENT_REGISTERS
    "  ret\n"
    "  .p2align 4\n"
    "qor_strict_guard_dispatch:\n" QOR_SAVE_ARGUMENT_REGISTERS
    "  mov %rax, %rcx\n"
    "  call QorStrictGuardCheck\n" QOR_RESTORE_ARGUMENT_REGISTERS
    "  jmp *%rax\n" QOR_GUARD_POINTERS("qor_strict_guard_check", "qor_strict_guard_dispatch"));
#elif defined(__i386__)
__asm__(
    "  .text\n"
    "  .p2align 4\n"
    "_qor_strict_guard_check:\n"
    "  push %eax\n  push %ecx\n  push %edx\n"
    "  push %ecx\n"
    "  call _QorStrictGuardCheck\n"
    "  add $4, %esp\n"
    "  pop %edx\n  pop %ecx\n  pop %eax\n"
    "  ret\n" QOR_GUARD_POINTERS("_qor_strict_guard_check", "0"));
#endif

// planted_call TARGET: makes one indirect call and prints its result. The
// targets:
//   function         a function of this program whose address is taken, so
//                    in its guard table: Increment(41)
//   export           a function Windows' kernel32 exports: lstrlenA("planted")
//   inside           the middle of that function of ours
//   inside_export    the middle of lstrlenA
//   data             bytes of data that look like code
// Under the test builds' strict guard check only the first two may be reached.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string_view>

namespace {

int Increment(int value) { return value + 1; }

// "mov eax, 42; ret" on both word sizes.
const unsigned char kNotAFunction[] = {0xB8, 0x2A, 0x00, 0x00, 0x00, 0xC3};

using OwnFunction = int (*)(int);
using ExportedFunction = int(WINAPI*)(LPCSTR);

// volatile: the compiler must not see through the address to the callee.
int CallOwn(uintptr_t address) {
    volatile uintptr_t target = address;
    return reinterpret_cast<OwnFunction>(target)(41);
}

int CallExported(uintptr_t address) {
    volatile uintptr_t target = address;
    return reinterpret_cast<ExportedFunction>(target)("planted");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: planted_call function|export|inside|inside_export|data\n");
        return 2;
    }
    std::string_view target = argv[1];
    auto own = reinterpret_cast<uintptr_t>(&Increment);
    auto exported = reinterpret_cast<uintptr_t>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "lstrlenA"));
    int result = 0;
    if (target == "function") {
        result = CallOwn(own);
    } else if (target == "export") {
        result = CallExported(exported);
    } else if (target == "inside") {
        result = CallOwn(own + 1);
    } else if (target == "inside_export") {
        result = CallExported(exported + 1);
    } else if (target == "data") {
        result = CallOwn(reinterpret_cast<uintptr_t>(kNotAFunction));
    } else {
        std::fprintf(stderr, "planted_call: unknown target %s\n", argv[1]);
        return 2;
    }
    std::printf("%d\n", result);
    return 0;
}

/*
 * Reads two facts from a program file without running it: the processor it is made for, from its
 * headers, and its file version, from its version resource. The two functions are independent and
 * open the file separately. Each returns nullopt both for a file it cannot open and for one
 * without the expected structure.
 */
#include "ProgramFile.h"

#include "Win32Owners.h"

#include <cstring>

namespace {

constexpr LONG kNewHeaderOffsetAt = 0x3C;
// Bounds an offset taken from the file, so that adding 4 to it cannot overflow a LONG.
constexpr LONG kLargestNewHeaderOffset = 0x10000000;
constexpr DWORD kFixedInfoSignature = 0xFEEF04BD;

bool ReadAt(HANDLE file, LONG offset, void* buffer, DWORD size) {
    DWORD bytesRead = 0;
    // A short read counts as failure, so a file that ends early never leaves a buffer partly
    // filled and used.
    return SetFilePointer(file, offset, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
           ReadFile(file, buffer, size, &bytesRead, nullptr) && bytesRead == size;
}

}  // namespace

std::optional<WORD> ProgramMachine(const std::wstring& path) {
    // Sharing everything lets the file be opened while another process has it open for writing or
    // deletion, if that process shares reading.
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return std::nullopt;
    char dosMagic[2];
    LONG newHeader = 0;
    // The tests run left to right and stop at the first failure: an empty file already fails at
    // the first read, and newHeader is judged only once it has been read.
    if (!ReadAt(file.get(), 0, dosMagic, sizeof dosMagic) || std::memcmp(dosMagic, "MZ", 2) != 0 ||
        !ReadAt(file.get(), kNewHeaderOffsetAt, &newHeader, sizeof newHeader) || newHeader < 0 ||
        newHeader > kLargestNewHeaderOffset) {
        return std::nullopt;
    }
    char signature[4];
    WORD machine = 0;
    // The machine word follows the four signature bytes: with newHeader at 0x80, the signature is
    // read at 0x80 and the machine at 0x84.
    if (!ReadAt(file.get(), newHeader, signature, sizeof signature) || std::memcmp(signature, "PE\0\0", 4) != 0 ||
        !ReadAt(file.get(), newHeader + 4, &machine, sizeof machine)) {
        return std::nullopt;
    }
    return machine;
}

std::optional<FileVersion> ProgramFileVersion(const std::wstring& path) {
    // Mapped as data: nothing of it runs, and a program of the other word
    // size maps as well.
    UniqueModule image(
        LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    if (!image.valid()) return std::nullopt;
    HRSRC found = FindResourceA(image.get(), MAKEINTRESOURCEA(VS_VERSION_INFO), MAKEINTRESOURCEA(16));
    if (found == nullptr) return std::nullopt;
    HGLOBAL loaded = LoadResource(image.get(), found);
    // The resource pointer leads into the mapped file, so image must stay loaded until the search
    // below is over.
    const BYTE* resource = loaded != nullptr ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    DWORD size = SizeofResource(image.get(), found);
    if (resource == nullptr) return std::nullopt;
    // The fixed part follows the resource's header and its key, on a 32-bit
    // boundary; its signature marks it.
    for (DWORD at = 0; at + sizeof(VS_FIXEDFILEINFO) <= size; at += 4) {
        VS_FIXEDFILEINFO fixed;
        std::memcpy(&fixed, resource + at, sizeof fixed);
        if (fixed.dwSignature != kFixedInfoSignature) continue;
        // Each half holds two numbers, the high word first: 0x00080000 and 0x01510001 give 8, 0,
        // 337, 1.
        return FileVersion{{HIWORD(fixed.dwFileVersionMS), LOWORD(fixed.dwFileVersionMS),
                            HIWORD(fixed.dwFileVersionLS), LOWORD(fixed.dwFileVersionLS)}};
    }
    return std::nullopt;
}

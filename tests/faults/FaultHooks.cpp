#include "FaultHooks.h"

#include "FileOperationLog.h"
#include "ImportPatch.h"

namespace {

// Each hook calls what the import table held before, so every call but the
// chosen one behaves exactly as without the hook.
#define QOR_WIN32_REAL(type, convention, name, failure, error, parameters, arguments) \
    type(convention* real_##name) parameters = nullptr;
#define QOR_RUNTIME_REAL(type, name, failure, error, parameters, arguments) type(__cdecl* real_##name) parameters = nullptr;
QOR_HOOKED_CALLS(QOR_WIN32_REAL)
QOR_HOOKED_RUNTIME_CALLS(QOR_RUNTIME_REAL)
#undef QOR_WIN32_REAL
#undef QOR_RUNTIME_REAL
BOOL(WINAPI* real_ReadFile)(HANDLE, LPVOID, DWORD, LPDWORD, LPOVERLAPPED) = nullptr;
BOOL(WINAPI* real_WriteFile)(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED) = nullptr;
int(__cdecl* real_fputc)(int, FILE*) = nullptr;
int(__cdecl* real_fflush)(FILE*) = nullptr;

// The calls that change files are noted, with their result, when the plan
// records them (FileOperationLog.h); the others pass by.
#define QOR_ARGUMENTS(...) __VA_ARGS__
#define QOR_WIN32_HOOK(type, convention, name, failure, error, parameters, arguments) \
    type convention hooked_##name parameters {                                         \
        if (FaultComesNow(kHook_##name, __builtin_return_address(0))) {                \
            if (error != 0) SetLastError(error);                                       \
            return failure;                                                            \
        }                                                                              \
        type result = real_##name arguments;                                           \
        if (RecordsFileOperations()) {                                                 \
            NoteFileOperation(kHook_##name, result, QOR_ARGUMENTS arguments);          \
        }                                                                              \
        return result;                                                                 \
    }
#define QOR_RUNTIME_HOOK(type, name, failure, error, parameters, arguments) \
    type __cdecl hooked_##name parameters {                                  \
        if (FaultComesNow(kHook_##name, __builtin_return_address(0))) {      \
            errno = error;                                                   \
            return failure;                                                  \
        }                                                                    \
        return real_##name arguments;                                        \
    }
QOR_HOOKED_CALLS(QOR_WIN32_HOOK)
QOR_HOOKED_RUNTIME_CALLS(QOR_RUNTIME_HOOK)
#undef QOR_ARGUMENTS
#undef QOR_WIN32_HOOK
#undef QOR_RUNTIME_HOOK

// A short transfer moves half of what was asked for, at least one byte
// less, and reports success, as a full disk or a broken network volume can.
DWORD ShortenedSize(DWORD size) { return size / 2; }

// ReadFile's and WriteFile's hook: a failure, a short transfer or the call.
template <typename Buffer, typename Real>
BOOL Transfer(HookId hook, const void* site, DWORD error, Real real, HANDLE file, Buffer buffer, DWORD size,
              LPDWORD done, LPOVERLAPPED overlapped) {
    if (FaultComesNow(hook, site)) {
        if (done != nullptr) *done = 0;
        SetLastError(error);
        return FALSE;
    }
    if (ShortTransferNow(hook)) size = ShortenedSize(size);
    return real(file, buffer, size, done, overlapped);
}

BOOL WINAPI hooked_ReadFile(HANDLE file, LPVOID buffer, DWORD size, LPDWORD done, LPOVERLAPPED overlapped) {
    return Transfer(kHook_ReadFile, __builtin_return_address(0), ERROR_NETNAME_DELETED, real_ReadFile, file, buffer,
                    size, done, overlapped);
}

BOOL WINAPI hooked_WriteFile(HANDLE file, LPCVOID buffer, DWORD size, LPDWORD done, LPOVERLAPPED overlapped) {
    if (!RecordsFileOperations()) {
        return Transfer(kHook_WriteFile, __builtin_return_address(0), ERROR_DISK_FULL, real_WriteFile, file, buffer, size,
                        done, overlapped);
    }
    // Where the bytes go: the file's position before the write, or the
    // offset the caller names.
    ULONGLONG offset = 0;
    if (overlapped != nullptr) {
        offset = (static_cast<ULONGLONG>(overlapped->OffsetHigh) << 32) | overlapped->Offset;
    } else {
        LONG high = 0;
        DWORD low = real_SetFilePointer(file, 0, &high, FILE_CURRENT);
        offset = (static_cast<ULONGLONG>(static_cast<DWORD>(high)) << 32) | low;
    }
    DWORD written = 0;
    BOOL result = Transfer(kHook_WriteFile, __builtin_return_address(0), ERROR_DISK_FULL, real_WriteFile, file, buffer,
                           size, &written, overlapped);
    if (done != nullptr) *done = written;
    if (result) NoteWrite(file, offset, buffer, written);
    return result;
}

// Wine's fputc writes a buffered stream out at each line feed; Windows'
// keeps the line in the buffer until the buffer is full or the program
// flushes it, so there a full disk shows at the flush. The hook keeps the
// character as Windows does (fwrite buffers alike under both).
int __cdecl hooked_fputc(int character, FILE* stream) {
    if (FaultComesNow(kHook_fputc, __builtin_return_address(0))) {
        errno = ENOSPC;
        return EOF;
    }
    if (real_fwrite == nullptr) return real_fputc(character, stream);
    unsigned char byte = static_cast<unsigned char>(character);
    return real_fwrite(&byte, 1, 1, stream) == 1 ? byte : EOF;
}

// A flush fails where the stream's file refuses the write (a full disk, a
// pipe without a reader), and the runtime then drops what was buffered: the
// bytes never arrive, not even when the program ends. So does this one, as
// msvcrt's flush does after a failed write: the buffer emptied, the stream's
// error flag set.
int __cdecl hooked_fflush(FILE* stream) {
    if (!FaultComesNow(kHook_fflush, __builtin_return_address(0))) return real_fflush(stream);
    if (stream != nullptr) {
        stream->_ptr = stream->_base;
        stream->_cnt = 0;
        stream->_flag |= _IOERR;
    }
    errno = ENOSPC;
    return EOF;
}

struct Hook {
    const char* name;
    void* hooked;
    void** real;
    long calls;
};

#define QOR_WIN32_ENTRY(type, convention, name, ...) \
    {#name, reinterpret_cast<void*>(&hooked_##name), reinterpret_cast<void**>(&real_##name), 0},
#define QOR_RUNTIME_ENTRY(type, name, ...) \
    {#name, reinterpret_cast<void*>(&hooked_##name), reinterpret_cast<void**>(&real_##name), 0},
// In the order of HookId.
Hook hooks[kHookCount] = {
    QOR_HOOKED_CALLS(QOR_WIN32_ENTRY) QOR_HOOKED_RUNTIME_CALLS(QOR_RUNTIME_ENTRY)
    {"ReadFile", reinterpret_cast<void*>(&hooked_ReadFile), reinterpret_cast<void**>(&real_ReadFile), 0},
    {"WriteFile", reinterpret_cast<void*>(&hooked_WriteFile), reinterpret_cast<void**>(&real_WriteFile), 0},
    {"fputc", reinterpret_cast<void*>(&hooked_fputc), reinterpret_cast<void**>(&real_fputc), 0},
    {"fflush", reinterpret_cast<void*>(&hooked_fflush), reinterpret_cast<void**>(&real_fflush), 0},
};
#undef QOR_WIN32_ENTRY
#undef QOR_RUNTIME_ENTRY

}  // namespace

const char* HookName(HookId hook) { return hooks[hook].name; }
long& HookCallCount(HookId hook) { return hooks[hook].calls; }

BOOL UnhookedWriteFile(HANDLE file, LPCVOID buffer, DWORD size, LPDWORD done) {
    return (real_WriteFile != nullptr ? real_WriteFile : &WriteFile)(file, buffer, size, done, nullptr);
}

ULONGLONG UnhookedFilePosition(HANDLE file) {
    LONG high = 0;
    DWORD low = (real_SetFilePointer != nullptr ? real_SetFilePointer : &SetFilePointer)(file, 0, &high, FILE_CURRENT);
    return (static_cast<ULONGLONG>(static_cast<DWORD>(high)) << 32) | low;
}

void InstallHooks() {
    // Every real pointer is in place before the first import points at a hook.
    for (Hook& hook : hooks) {
        void* real = PatchImport(hook.name, hook.hooked);
        if (real != nullptr) *hook.real = real;
    }
}

// The hooked imports: every call of the commands that can fail on a real
// host, from the Win32 calls of our own code to the C runtime's allocation,
// through which operator new obtains memory, and the stream writes that put
// the commands' texts out. Calls that cannot fail (GetLastError,
// GetCurrentProcessId, GetLocalTime, free) are not hooked.
#pragma once

#include <windows.h>

#include <cerrno>
#include <cstdio>

// X(return type, calling convention, name, failure value, GetLastError code,
//   (parameters), (arguments))
// The Reg* functions return their error and leave GetLastError alone, as the
// real ones do (code 0: not set).
#define QOR_HOOKED_CALLS(X)                                                                                           \
    X(HANDLE, WINAPI, CreateFileA, INVALID_HANDLE_VALUE, ERROR_ACCESS_DENIED,                                         \
      (LPCSTR a, DWORD b, DWORD c, LPSECURITY_ATTRIBUTES d, DWORD e, DWORD f, HANDLE g), (a, b, c, d, e, f, g))       \
    X(DWORD, WINAPI, SetFilePointer, INVALID_SET_FILE_POINTER, ERROR_NEGATIVE_SEEK,                                   \
      (HANDLE a, LONG b, PLONG c, DWORD d), (a, b, c, d))                                                             \
    X(BOOL, WINAPI, SetEndOfFile, FALSE, ERROR_DISK_FULL, (HANDLE a), (a))                                            \
    X(DWORD, WINAPI, GetFileSize, INVALID_FILE_SIZE, ERROR_ACCESS_DENIED, (HANDLE a, LPDWORD b), (a, b))              \
    X(BOOL, WINAPI, LockFileEx, FALSE, ERROR_LOCK_VIOLATION,                                                          \
      (HANDLE a, DWORD b, DWORD c, DWORD d, DWORD e, LPOVERLAPPED f), (a, b, c, d, e, f))                             \
    X(BOOL, WINAPI, UnlockFileEx, FALSE, ERROR_NOT_LOCKED, (HANDLE a, DWORD b, DWORD c, DWORD d, LPOVERLAPPED e),     \
      (a, b, c, d, e))                                                                                                \
    X(BOOL, WINAPI, FlushFileBuffers, FALSE, ERROR_WRITE_FAULT, (HANDLE a), (a))                                      \
    X(BOOL, WINAPI, MoveFileExA, FALSE, ERROR_ACCESS_DENIED, (LPCSTR a, LPCSTR b, DWORD c), (a, b, c))                \
    X(BOOL, WINAPI, DeleteFileA, FALSE, ERROR_ACCESS_DENIED, (LPCSTR a), (a))                                         \
    X(BOOL, WINAPI, CreateProcessA, FALSE, ERROR_NOT_ENOUGH_MEMORY,                                                   \
      (LPCSTR a, LPSTR b, LPSECURITY_ATTRIBUTES c, LPSECURITY_ATTRIBUTES d, BOOL e, DWORD f, LPVOID g, LPCSTR h,      \
       LPSTARTUPINFOA i, LPPROCESS_INFORMATION j),                                                                    \
      (a, b, c, d, e, f, g, h, i, j))                                                                                 \
    X(DWORD, WINAPI, WaitForSingleObject, WAIT_FAILED, ERROR_INVALID_HANDLE, (HANDLE a, DWORD b), (a, b))             \
    X(BOOL, WINAPI, GetExitCodeProcess, FALSE, ERROR_ACCESS_DENIED, (HANDLE a, LPDWORD b), (a, b))                    \
    X(BOOL, WINAPI, CloseHandle, FALSE, ERROR_INVALID_HANDLE, (HANDLE a), (a))                                        \
    X(UINT, WINAPI, GetSystemDirectoryA, 0, ERROR_NOT_ENOUGH_MEMORY, (LPSTR a, UINT b), (a, b))                       \
    X(DWORD, WINAPI, GetEnvironmentVariableA, 0, ERROR_NOT_ENOUGH_MEMORY, (LPCSTR a, LPSTR b, DWORD c), (a, b, c))    \
    X(BOOL, WINAPI, SetEnvironmentVariableA, FALSE, ERROR_NOT_ENOUGH_MEMORY, (LPCSTR a, LPCSTR b), (a, b))            \
    X(int, WINAPI, WideCharToMultiByte, 0, ERROR_NOT_ENOUGH_MEMORY,                                                   \
      (UINT a, DWORD b, LPCWCH c, int d, LPSTR e, int f, LPCCH g, LPBOOL h), (a, b, c, d, e, f, g, h))                \
    X(int, WINAPI, MultiByteToWideChar, 0, ERROR_NOT_ENOUGH_MEMORY, (UINT a, DWORD b, LPCCH c, int d, LPWSTR e, int f), \
      (a, b, c, d, e, f))                                                                                             \
    X(BOOL, WINAPI, AllocateAndInitializeSid, FALSE, ERROR_NOT_ENOUGH_MEMORY,                                         \
      (PSID_IDENTIFIER_AUTHORITY a, BYTE b, DWORD c, DWORD d, DWORD e, DWORD f, DWORD g, DWORD h, DWORD i, DWORD j,   \
       PSID* k),                                                                                                      \
      (a, b, c, d, e, f, g, h, i, j, k))                                                                              \
    X(BOOL, WINAPI, OpenProcessToken, FALSE, ERROR_ACCESS_DENIED, (HANDLE a, DWORD b, PHANDLE c), (a, b, c))          \
    X(BOOL, WINAPI, GetTokenInformation, FALSE, ERROR_ACCESS_DENIED,                                                  \
      (HANDLE a, TOKEN_INFORMATION_CLASS b, LPVOID c, DWORD d, PDWORD e), (a, b, c, d, e))                            \
    X(BOOL, WINAPI, LookupAccountSidA, FALSE, ERROR_NONE_MAPPED,                                                      \
      (LPCSTR a, PSID b, LPSTR c, LPDWORD d, LPSTR e, LPDWORD f, PSID_NAME_USE g), (a, b, c, d, e, f, g))             \
    X(LSTATUS, WINAPI, RegOpenKeyExA, ERROR_ACCESS_DENIED, 0, (HKEY a, LPCSTR b, DWORD c, REGSAM d, PHKEY e),         \
      (a, b, c, d, e))                                                                                                \
    X(LSTATUS, WINAPI, RegQueryValueExA, ERROR_REGISTRY_IO_FAILED, 0,                                                 \
      (HKEY a, LPCSTR b, LPDWORD c, LPDWORD d, LPBYTE e, LPDWORD f), (a, b, c, d, e, f))                              \
    X(LSTATUS, WINAPI, RegQueryValueExW, ERROR_REGISTRY_IO_FAILED, 0,                                                 \
      (HKEY a, LPCWSTR b, LPDWORD c, LPDWORD d, LPBYTE e, LPDWORD f), (a, b, c, d, e, f))                             \
    X(LSTATUS, WINAPI, RegCloseKey, ERROR_INVALID_HANDLE, 0, (HKEY a), (a))

// X(return type, name, failure value, errno value, (parameters), (arguments))
#define QOR_HOOKED_RUNTIME_CALLS(X)                                                          \
    X(void*, malloc, nullptr, ENOMEM, (size_t a), (a))                                       \
    X(void*, calloc, nullptr, ENOMEM, (size_t a, size_t b), (a, b))                          \
    X(void*, realloc, nullptr, ENOMEM, (void* a, size_t b), (a, b))                          \
    X(size_t, fwrite, 0, ENOSPC, (const void* a, size_t b, size_t c, FILE* d), (a, b, c, d)) \
    X(int, fputs, EOF, ENOSPC, (const char* a, FILE* b), (a, b))                             \
    X(int, setvbuf, -1, ENOMEM, (FILE* a, char* b, int c, size_t d), (a, b, c, d))

// ReadFile and WriteFile have hooks of their own: they also transfer short.
// So have fputc, which keeps a line feed in the buffer as Windows' runtime
// does, and fflush, which drops the bytes it could not deliver.
#define QOR_WIN32_HOOK_ID(type, convention, name, ...) kHook_##name,
#define QOR_RUNTIME_HOOK_ID(type, name, ...) kHook_##name,
enum HookId {
    QOR_HOOKED_CALLS(QOR_WIN32_HOOK_ID) QOR_HOOKED_RUNTIME_CALLS(QOR_RUNTIME_HOOK_ID) kHook_ReadFile,
    kHook_WriteFile,
    kHook_fputc,
    kHook_fflush,
    kHookCount
};
#undef QOR_WIN32_HOOK_ID
#undef QOR_RUNTIME_HOOK_ID

const char* HookName(HookId hook);
long& HookCallCount(HookId hook);

// Points the program's imports at the hooks.
void InstallHooks();

// Called by each hook with the address its caller continues at: counts the
// call and tells whether it is the one that fails, or, for ReadFile and
// WriteFile, the one that transfers short (FaultPlan.cpp).
bool FaultComesNow(HookId hook, const void* site);
bool ShortTransferNow(HookId hook);
// The number of hooked calls so far, the one in hand included.
long HookedCallsSoFar();

// The real WriteFile (at the file's position) and the real position of a
// file, for the plan's own bookkeeping, which must neither be counted nor meet
// a fault. Before the hooks are in place they are the imports themselves.
BOOL UnhookedWriteFile(HANDLE file, LPCVOID buffer, DWORD size, LPDWORD done);
ULONGLONG UnhookedFilePosition(HANDLE file);

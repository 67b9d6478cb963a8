#include "FileOperationLog.h"

#include <cstdio>
#include <cstring>

// Nothing here obtains memory: an allocation would go through the hooked
// malloc and shift the numbers of the calls after it, which the power cut
// model and the kill points both go by.
namespace {

HANDLE operationLog = INVALID_HANDLE_VALUE;

void WriteBytes(const char* bytes, size_t size) {
    DWORD written = 0;
    UnhookedWriteFile(operationLog, bytes, static_cast<DWORD>(size), &written);
}

void WriteText(const char* text) { WriteBytes(text, std::strlen(text)); }

// " " and the bytes in hexadecimal, two digits a byte: paths and data hold
// any byte, and the line stays one word per field.
void WriteHex(const void* bytes, size_t size) {
    static const char kDigits[] = "0123456789abcdef";
    char buffer[4096];
    size_t used = 0;
    buffer[used++] = ' ';
    for (size_t index = 0; index < size; ++index) {
        if (used + 2 > sizeof buffer) {
            WriteBytes(buffer, used);
            used = 0;
        }
        unsigned char byte = static_cast<const unsigned char*>(bytes)[index];
        buffer[used++] = kDigits[byte >> 4];
        buffer[used++] = kDigits[byte & 15];
    }
    WriteBytes(buffer, used);
}

// "<kind> <call>", the start of every line, and " <handle>" when one is given.
void WriteStart(const char* kind, HANDLE file = nullptr) {
    char start[96];
    if (file == nullptr) {
        std::snprintf(start, sizeof start, "%s %ld", kind, HookedCallsSoFar());
    } else {
        std::snprintf(start, sizeof start, "%s %ld %llu", kind, HookedCallsSoFar(),
                      static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(file)));
    }
    WriteText(start);
}

void WriteNumber(ULONGLONG value) {
    char number[32];
    std::snprintf(number, sizeof number, " %llu", static_cast<unsigned long long>(value));
    WriteText(number);
}

}  // namespace

bool OpenFileOperationLog(const char* path) {
    operationLog = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                               nullptr);
    return operationLog != INVALID_HANDLE_VALUE;
}

bool RecordsFileOperations() { return operationLog != INVALID_HANDLE_VALUE; }

void NoteWrite(HANDLE file, ULONGLONG offset, LPCVOID bytes, DWORD size) {
    if (size == 0) return;  // it changed nothing
    WriteStart("write", file);
    WriteNumber(offset);
    WriteHex(bytes, size);
    WriteText("\n");
}

void NoteFileOperation(HookId hook, HANDLE result, LPCSTR path, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD creation,
                       DWORD, HANDLE) {
    if (hook != kHook_CreateFileA || result == INVALID_HANDLE_VALUE) return;
    WriteStart("create", result);
    WriteText(creation == CREATE_ALWAYS || creation == TRUNCATE_EXISTING ? " 1" : " 0");
    WriteHex(path, std::strlen(path));
    WriteText("\n");
}

void NoteFileOperation(HookId hook, BOOL result, HANDLE file) {
    if (!result) return;
    switch (hook) {
    case kHook_FlushFileBuffers:
        WriteStart("flush", file);
        break;
    case kHook_CloseHandle:
        WriteStart("close", file);
        break;
    case kHook_SetEndOfFile:
        // SetEndOfFile leaves the position where the new end is.
        WriteStart("setend", file);
        WriteNumber(UnhookedFilePosition(file));
        break;
    default:
        return;
    }
    WriteText("\n");
}

void NoteFileOperation(HookId hook, BOOL result, LPCSTR from, LPCSTR to, DWORD) {
    if (hook != kHook_MoveFileExA || !result) return;
    WriteStart("move");
    WriteHex(from, std::strlen(from));
    WriteHex(to, std::strlen(to));
    WriteText("\n");
}

void NoteFileOperation(HookId hook, BOOL result, LPCSTR path) {
    if (hook != kHook_DeleteFileA || !result) return;
    WriteStart("delete");
    WriteHex(path, std::strlen(path));
    WriteText("\n");
}

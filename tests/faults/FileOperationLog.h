// The file operations of a run, noted as the hooks see them, for the power
// cut model of the test (FileOperations.h reads them back). Each successful
// call that changes a file is one line of the file QORTEST_FAULT_OPS names,
// written as the call returns, so that it is there whatever ends the run.
#pragma once

#include "FaultHooks.h"

#include <windows.h>

// Opens the file the operations go to; false when it cannot be made.
bool OpenFileOperationLog(const char* path);
bool RecordsFileOperations();

// A write of `size` bytes at `offset`, as it succeeded.
void NoteWrite(HANDLE file, ULONGLONG offset, LPCVOID bytes, DWORD size);

// What the other hooked calls did: the calls that create, flush, cut, move,
// delete or close a file are noted when they succeeded; every other call
// passes by (the template).
void NoteFileOperation(HookId hook, HANDLE result, LPCSTR path, DWORD access, DWORD sharing,
                       LPSECURITY_ATTRIBUTES security, DWORD creation, DWORD attributes, HANDLE model);
void NoteFileOperation(HookId hook, BOOL result, HANDLE file);
void NoteFileOperation(HookId hook, BOOL result, LPCSTR from, LPCSTR to, DWORD flags);
void NoteFileOperation(HookId hook, BOOL result, LPCSTR path);
template <typename Result, typename... Arguments>
void NoteFileOperation(HookId, Result, Arguments...) {}

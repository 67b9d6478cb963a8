// lock_probe <log path> <seconds>
//
// Tries, for up to <seconds>, to take the whole-file lock that a record write
// takes, never waiting on it: exits 0 as soon as it had the lock (and let it
// go), 1 when another holder kept it all that time. So a test learns that a
// lock is held too long without waiting for it without limit.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: lock_probe <log path> <seconds>\n", stderr);
        return 2;
    }
    HANDLE log = CreateFileA(argv[1], GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log == INVALID_HANDLE_VALUE) return 3;
    const ULONGLONG deadline = GetTickCount64() + 1000ULL * std::strtoul(argv[2], nullptr, 10);
    for (;;) {
        OVERLAPPED whole = {};
        if (LockFileEx(log, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole)) {
            OVERLAPPED again = {};
            UnlockFileEx(log, 0, MAXDWORD, MAXDWORD, &again);
            return 0;
        }
        if (GetTickCount64() >= deadline) {
            std::fprintf(stderr, "the lock of %s stayed held for %s s (error %lu)\n", argv[1], argv[2], GetLastError());
            return 1;
        }
        Sleep(20);
    }
}

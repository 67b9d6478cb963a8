// log_writer <tag> <count> <record size> [<start event> [pausing]]
//
// Writes <count> records through one CommandLog hold, each message
// "writer=<tag> seq=<n> " padded with '.' to <record size> characters, n
// counting from 1. With a start event named, it waits for that event first, so
// that every writer of a test begins at the same moment. With "pausing", each
// record shorter than the rotation's 2048-byte copy buffer goes in two halves
// with a pause between them, so that a writer ended at a random moment while
// it holds the lock is most likely ended in the middle of a record; the copy's
// whole buffers go at once, so that rotations take no longer than usual.
#include "CommandLog.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

BOOL WINAPI WriteInTwoHalves(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
                             LPOVERLAPPED overlapped) {
    if (bytesToWrite >= 2048) return WriteFile(file, buffer, bytesToWrite, bytesWritten, overlapped);
    const DWORD half = bytesToWrite / 2;
    DWORD first = 0;
    DWORD second = 0;
    BOOL written = WriteFile(file, buffer, half, &first, overlapped);
    if (written) {
        Sleep(1);
        written = WriteFile(file, static_cast<const char*>(buffer) + half, bytesToWrite - half, &second, overlapped);
    }
    *bytesWritten = first + second;
    return written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fputs("usage: log_writer <tag> <count> <record size> [<start event> [pausing]]\n", stderr);
        return 2;
    }
    const std::string tag = argv[1];
    const int count = std::atoi(argv[2]);
    const size_t messageSize = std::strtoul(argv[3], nullptr, 10);

    if (argc > 4) {
        HANDLE start = OpenEventA(SYNCHRONIZE, FALSE, argv[4]);
        if (start == nullptr) return 3;
        WaitForSingleObject(start, INFINITE);
        CloseHandle(start);
    }

    const FileWriter write = argc > 5 && std::strcmp(argv[5], "pausing") == 0 ? &WriteInTwoHalves : &WriteFile;
    CommandLog log;
    for (int sequence = 1; sequence <= count; ++sequence) {
        std::string message = "writer=" + tag + " seq=" + std::to_string(sequence) + " ";
        if (message.size() < messageSize) message.append(messageSize - message.size(), '.');
        log.Write("log_writer", __LINE__, message, write);
    }
    return 0;
}

// Log append: records per second through CommandLog::Write against a bare
// loop doing the same locked append (LockFileEx, seek to the end, one
// WriteFile, UnlockFileEx) on the same file, for one writer process and for
// several at once, and the bare append with a flush of each record beside
// them. Batches of the kinds take turns; each batch starts with an empty log
// and stays below the rotation limit, so no rotation is timed.
//
//   log_bench <writers> <records per writer> <batches of each kind>
//   log_bench child <commandlog|bare|flushed> <records>      (started by the above)

#include "BenchInstallation.h"
#include "CommandLog.h"
#include "LogLocation.h"
#include "RecordFormat.h"
#include "Stopwatch.h"
#include "Win32Owners.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr char kGoEvent[] = "qor_log_bench_go";
constexpr char kReadySemaphore[] = "qor_log_bench_ready";
constexpr char kDoneSemaphore[] = "qor_log_bench_done";

// A typical record: the end record of a command.
constexpr char kSourceFile[] = "..\\..\\src\\qorgroups\\MQorGroups";
constexpr int kLine = 57;
constexpr char kMessage[] = "qor0101 Execution of the command ended. Return code=0";

void WriteThroughCommandLog(int records) {
    CommandLog log;
    for (int index = 0; index < records; ++index) log.Write(kSourceFile, kLine, kMessage);
}

// The least any correct shared append must do: the same lock, seek and
// single write, with the record formatted once beforehand; `flushEach` adds
// a flush of every record to the disk before the lock goes, which is what
// keeping every record through a power cut would cost (the log does not).
void WriteBare(int records, bool flushEach) {
    std::string path;
    if (!LocateCommandLog(&path)) return;
    UniqueFile file(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return;
    SYSTEMTIME now;
    GetLocalTime(&now);
    std::string record = FormatRecord(now, GetCurrentProcessId(), kSourceFile, kLine, kMessage);
    for (int index = 0; index < records; ++index) {
        OVERLAPPED whole = {};
        LockFileEx(file.get(), LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole);
        LONG high = 0;
        SetFilePointer(file.get(), 0, &high, FILE_END);
        DWORD written = 0;
        WriteFile(file.get(), record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
        if (flushEach) FlushFileBuffers(file.get());
        OVERLAPPED again = {};
        UnlockFileEx(file.get(), 0, MAXDWORD, MAXDWORD, &again);
    }
}

int RunChild(const char* method, int records) {
    UniqueHandle go(OpenEventA(SYNCHRONIZE, FALSE, kGoEvent));
    UniqueHandle ready(OpenSemaphoreA(SEMAPHORE_MODIFY_STATE, FALSE, kReadySemaphore));
    UniqueHandle done(OpenSemaphoreA(SEMAPHORE_MODIFY_STATE, FALSE, kDoneSemaphore));
    if (!go.valid() || !ready.valid() || !done.valid()) return 2;
    ReleaseSemaphore(ready.get(), 1, nullptr);
    WaitForSingleObject(go.get(), INFINITE);
    if (std::strcmp(method, "commandlog") == 0) {
        WriteThroughCommandLog(records);
    } else {
        WriteBare(records, std::strcmp(method, "flushed") == 0);
    }
    ReleaseSemaphore(done.get(), 1, nullptr);
    return 0;
}

std::string OwnPath() {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    return path;
}

// Starts the writers, lets them go together once all are ready, and times
// from that moment until the last has written its records (and closed the
// log). A process's end is left out: under Wine it takes either a few or some
// thirty milliseconds, which moved a one-writer batch by a tenth.
double TimeBatch(const char* method, int writers, int records, HANDLE go, HANDLE ready, HANDLE done) {
    DeleteFileA(BenchLogPath().c_str());
    std::vector<UniqueHandle> children;
    for (int index = 0; index < writers; ++index) {
        std::string commandLine = "\"";
        commandLine += OwnPath();
        commandLine += std::string("\" child ") + method + " " + std::to_string(records);
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process = {};
        if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &process)) {
            // The writers already started would wait for the go for ever.
            SetEvent(go);
            return -1.0;
        }
        CloseHandle(process.hThread);
        children.emplace_back(process.hProcess);
    }
    // A writer that failed never signals: a minute is far more than a start
    // or a batch takes.
    for (int index = 0; index < writers; ++index) {
        if (WaitForSingleObject(ready, 60000) != WAIT_OBJECT_0) {
            SetEvent(go);
            return -1.0;
        }
    }

    double start = NowSeconds();
    SetEvent(go);
    for (int index = 0; index < writers; ++index) {
        if (WaitForSingleObject(done, 60000) != WAIT_OBJECT_0) return -1.0;
    }
    double elapsed = NowSeconds() - start;
    for (UniqueHandle& child : children) WaitForSingleObject(child.get(), INFINITE);
    ResetEvent(go);
    return elapsed;
}

// Counts lines ending in CR LF: every record of the batch must be there.
long CountRecords() {
    UniqueFile file(CreateFileA(BenchLogPath().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr));
    if (!file.valid()) return 0;
    long count = 0;
    char buffer[65536];
    DWORD bytesRead = 0;
    while (ReadFile(file.get(), buffer, sizeof buffer, &bytesRead, nullptr) && bytesRead > 0) {
        for (DWORD index = 0; index < bytesRead; ++index) count += buffer[index] == '\n';
    }
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "child") == 0) return RunChild(argv[2], std::atoi(argv[3]));
    if (argc != 4) {
        std::fputs("usage: log_bench <writers> <records per writer> <batches of each kind>\n", stderr);
        return 2;
    }
    if (!SetUpBenchInstallation()) return 2;
    int writers = std::atoi(argv[1]);
    int records = std::atoi(argv[2]);
    int batches = std::atoi(argv[3]);

    UniqueHandle go(CreateEventA(nullptr, TRUE, FALSE, kGoEvent));
    UniqueHandle ready(CreateSemaphoreA(nullptr, 0, writers, kReadySemaphore));
    UniqueHandle done(CreateSemaphoreA(nullptr, 0, writers, kDoneSemaphore));

    const char* methods[] = {"commandlog", "bare", "flushed"};
    constexpr int kMethods = 3;
    std::vector<double> seconds[kMethods];
    for (int batch = 0; batch < batches; ++batch) {
        for (int step = 0; step < kMethods; ++step) {
            int method = (batch + step) % kMethods;
            double elapsed = TimeBatch(methods[method], writers, records, go.get(), ready.get(), done.get());
            long written = CountRecords();
            if (elapsed < 0 || written != static_cast<long>(writers) * records) {
                std::fprintf(stderr, "%s batch wrote %ld records of %ld\n", methods[method], written,
                             static_cast<long>(writers) * records);
                return 1;
            }
            seconds[method].push_back(elapsed);
        }
    }

    double total = static_cast<double>(writers) * records;
    double commandLogRate = total / Median(seconds[0]);
    double bareRate = total / Median(seconds[1]);
    double flushedRate = total / Median(seconds[2]);
    std::printf("Log append, %d writer process%s x %d records, median of %d batches each (target: within 1.2x)\n",
                writers, writers == 1 ? "" : "es", records, batches);
    std::printf("  CommandLog::Write      %9.0f records/s\n", commandLogRate);
    std::printf("  bare locked append     %9.0f records/s\n", bareRate);
    std::printf("  ratio (time per record) %8.2fx\n", bareRate / commandLogRate);
    std::printf("  bare append, each record flushed %9.0f records/s (%.2fx the bare append's time; no target)\n",
                flushedRate, bareRate / flushedRate);
    return 0;
}

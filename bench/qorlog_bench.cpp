// qorlog on a full pair (a backup just past 1 MiB and a log of the same size,
// about 15,000 records of eight commands at a time) against a program that
// only reads both files: the time from CreateProcess to exit, and the peak of
// private memory, also beyond what an empty program with the same C++ runtime
// holds (a Wine process holds some megabytes before it reads anything). The
// runs alternate; their output goes to NUL.
//
//   qorlog_bench <rounds> <qorlog.exe> <read_pair.exe> <empty_cxx_runtime.exe>
#include "BenchInstallation.h"
#include "Messages.h"
#include "ProgramRun.h"
#include "RecordFormat.h"
#include "Stopwatch.h"
#include "Win32Owners.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr size_t kFileSize = 1048577;  // one byte past the limit, as a rotation leaves the backup
// Runs of each program, apart from the timed ones, that read its memory.
constexpr int kMemoryRounds = 3;

// Runs of eight commands at once, interleaved record by record, each with its
// start, launch, class code and end, as qorgroups writes them.
std::string LogOfRuns(size_t size, DWORD firstProcessId) {
    const char source[] = "..\\..\\src\\qorgroups\\MQorGroups";
    const std::string launch =
        "java.exe -cp \"C:\\SRM\\storage\\sra\\VelcoraTessavarManager\\SrmAdapter.jar\" "
        "com.velcora.aldren.qvx.addon.vmware.srm.Qorgroups \"C:\\SRM\\storage\\sra\\VelcoraTessavarManager\\\\\" "
        "\"C:\\Module\\\\\" \"\" \"query\"";
    std::string log;
    // A fixed time instead of the current one, so the input does not depend on when the benchmark
    // runs. The third field is the day of the week, not the day.
    SYSTEMTIME time = {2026, 12, 0, 13, 1, 0, 0, 0};
    DWORD processId = firstProcessId;
    // The size is tested only between groups of 32 records, so the text ends with a whole group
    // and can pass `size` by part of one.
    while (log.size() < size) {
        std::string records[8][4];
        for (int command = 0; command < 8; ++command) {
            // The four records of a command share one process id, the only thing that ties them
            // together once they are interleaved. Ids run on from group to group and are not
            // reused within a file.
            DWORD id = processId++;
            records[command][0] = FormatRecord(time, id, source, 61, Messages::CommandStartedText("qorgroups query -detail "));
            records[command][1] = FormatRecord(time, id, source, 34, Messages::CommandStartedText(launch));
            // The class code runs 0, 1, 2, 0, 1, 2, 0, 1 over the eight commands. The end record
            // below turns that into 0 for commands 0, 3 and 6 and 1 for the other five, so each
            // group holds both outcomes.
            records[command][2] = FormatRecord(time, id, source, 37, Messages::CommandEndedText(command % 3));
            records[command][3] = FormatRecord(time, id, source, 92, Messages::CommandEndedText(command % 3 == 0 ? 0 : 1));
        }
        // The step is the outer loop: all eight start records come first, then all eight launches,
        // and so on. Records of one command therefore lie eight apart.
        for (int step = 0; step < 4; ++step) {
            for (int command = 0; command < 8; ++command) log += records[command][step];
        }
        // Only the seconds move, from 59 back to 0, which keeps the field in its valid range.
        time.wSecond = static_cast<WORD>((time.wSecond + 1) % 60);
    }
    return log;
}

bool WriteWhole(const std::string& path, const std::string& bytes) {
    // CREATE_ALWAYS empties a file left by an earlier run, so no old bytes remain after the new
    // ones.
    UniqueFile file(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    // The handle is tested before it is used, and a short write counts as a failure.
    return file.valid() && WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

// One program under test with its results. The two sample lists grow together, one entry for each
// timed run, while the peaks come from the separate memory runs and keep the highest value seen.
struct Candidate {
    const char* label;
    std::string commandLine;
    std::vector<double> seconds;
    std::vector<double> cpuSeconds;
    SIZE_T peakPrivate = 0;
    SIZE_T peakWorkingSet = 0;
    DWORD exitCode = 0;
};

// False only when the program could not be started; a nonzero exit code is stored and the run
// still counts as a sample.
bool TimeOnce(HANDLE nul, Candidate* candidate) {
    ProgramRun run;
    if (!RunToEnd(nul, candidate->commandLine, &run)) return false;
    candidate->seconds.push_back(run.seconds);
    candidate->cpuSeconds.push_back(run.cpuSeconds);
    candidate->exitCode = run.exitCode;
    return true;
}

// Apart from the timed runs: reading the counters while the program runs
// takes processor time of its own.
bool MeasureMemoryOnce(HANDLE nul, Candidate* candidate) {
    // A fresh ProgramRun for each run; its times and exit code are dropped, so the timed samples
    // stay untouched.
    ProgramRun run;
    if (!RunToEnd(nul, candidate->commandLine, &run, true)) return false;
    if (run.peakPrivate > candidate->peakPrivate) candidate->peakPrivate = run.peakPrivate;
    if (run.peakWorkingSet > candidate->peakWorkingSet) candidate->peakWorkingSet = run.peakWorkingSet;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fputs("usage: qorlog_bench <rounds> <qorlog.exe> <read_pair.exe> <empty_cxx_runtime.exe>\n", stderr);
        return 2;
    }
    // Has to come before the log pair is written, since it makes the folder that holds both files.
    if (!SetUpBenchInstallation()) return 2;
    const std::string logPath = BenchLogPath();
    const std::string backupPath = logPath + ".bak";
    // The first ids are far apart so that no command in the backup shares an id with one in the
    // log. About 15,000 records at four to an id use fewer than 4,000 ids.
    const std::string backup = LogOfRuns(kFileSize, 1000);
    const std::string log = LogOfRuns(kFileSize, 500000);
    if (!WriteWhole(backupPath, backup) || !WriteWhole(logPath, log)) {
        std::fputs("cannot write the log pair\n", stderr);
        return 2;
    }
    size_t records = 0;
    for (const std::string* file : {&backup, &log}) {
        // Each record ends in one newline, and the comparison adds 1 for each of them.
        for (char byte : *file) records += byte == '\n';
    }
    const double pairBytes = static_cast<double>(backup.size() + log.size());

    int rounds = std::atoi(argv[1]);
    // The reading program must stay first: candidates[0] is the baseline of every ratio printed
    // below.
    std::vector<Candidate> candidates{
        {"read both files", std::string("\"") + argv[3] + "\" \"" + backupPath + "\" \"" + logPath + "\"", {}, {}, 0, 0, 0},
        {"qorlog", std::string("\"") + argv[2] + "\"", {}, {}, 0, 0, 0},
        {"qorlog -failed", std::string("\"") + argv[2] + "\" -failed", {}, {}, 0, 0, 0},
    };
    // Makes the NUL handle inheritable, as RunToEnd needs to pass it to the children as their
    // standard handles.
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    UniqueFile nul(CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                               OPEN_EXISTING, 0, nullptr));
    // A first run of each program whose times are thrown away, so that the timed runs do not
    // include a cold start. The exit code is checked here, before any rounds are spent on a
    // program that fails.
    for (Candidate& candidate : candidates) {
        if (!TimeOnce(nul.get(), &candidate)) return 2;
        candidate.seconds.clear();
        candidate.cpuSeconds.clear();
        if (candidate.exitCode != 0) {
            std::fprintf(stderr, "%s exited with %lu\n", candidate.label, candidate.exitCode);
            return 2;
        }
    }
    for (int round = 0; round < rounds; ++round) {
        // The starting program moves on by one each round: with three programs, round 0 runs 0, 1,
        // 2 and round 1 runs 1, 2, 0. None of them keeps the same place in the order.
        for (size_t step = 0; step < candidates.size(); ++step) {
            if (!TimeOnce(nul.get(), &candidates[(round + step) % candidates.size()])) return 2;
        }
    }
    // Kept out of `candidates` because it is measured for memory only, never timed.
    Candidate empty{"empty program", std::string("\"") + argv[4] + "\"", {}, {}, 0, 0, 0};
    for (int round = 0; round < kMemoryRounds; ++round) {
        for (Candidate& candidate : candidates) {
            if (!MeasureMemoryOnce(nul.get(), &candidate)) return 2;
        }
        if (!MeasureMemoryOnce(nul.get(), &empty)) return 2;
    }

    const double baseline = Median(candidates[0].seconds);
    const double quartileBaseline = LowerQuartile(candidates[0].seconds);
    std::printf("qorlog on a full pair (%.2f MiB, %zu records), median and lower quartile of %d interleaved runs each "
                "(target: within 1.20x of reading both files; private memory beyond an empty program's within 2x the pair)\n",
                pairBytes / 1048576.0, records, rounds);
    const double cpuBaseline = Median(candidates[0].cpuSeconds);
    for (const Candidate& candidate : candidates) {
        double median = Median(candidate.seconds);
        double quartile = LowerQuartile(candidate.seconds);
        std::printf("  %-16s %8.1f ms %5.2fx %8.1f ms %5.2fx", candidate.label, median * 1000.0, median / baseline,
                    quartile * 1000.0, quartile / quartileBaseline);
        // A zero on either side means there was no reading, and the difference would say nothing.
        if (candidate.peakPrivate == 0 || empty.peakPrivate == 0) {
            std::printf("   peak memory not measured (the counters read zero)\n");
        } else {
            // Converted before subtracting: SIZE_T is unsigned, so a peak below the empty
            // program's would wrap to a huge number instead of going negative.
            double beyond = static_cast<double>(candidate.peakPrivate) - static_cast<double>(empty.peakPrivate);
            std::printf("   peak private %6.2f MiB, %5.2f MiB beyond an empty program: %5.2fx the pair; "
                        "peak working set %6.2f MiB\n",
                        candidate.peakPrivate / 1048576.0, beyond / 1048576.0, beyond / pairBytes,
                        candidate.peakWorkingSet / 1048576.0);
        }
    }
    if (empty.peakPrivate != 0) {
        std::printf("  (the empty program: peak private %.2f MiB, peak working set %.2f MiB)\n",
                    empty.peakPrivate / 1048576.0, empty.peakWorkingSet / 1048576.0);
    }
    std::printf("Processor time (user and kernel), median:");
    for (const Candidate& candidate : candidates) {
        // These ratios use the reading program's processor time, not its wall time, so waiting
        // does not enter into them.
        double cpu = Median(candidate.cpuSeconds);
        std::printf("  %s %.1f ms %.2fx", candidate.label, cpu * 1000.0, cpu / cpuBaseline);
    }
    std::printf("\n");
    return 0;
}

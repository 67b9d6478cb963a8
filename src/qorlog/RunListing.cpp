/*
 * Formats one run as a line of text, field by field, from the run and a process state the caller
 * supplies. That state is printed only for a run without an end. Duration turns both times into
 * 100-nanosecond ticks, so that it can subtract across midnight or the end of a month.
 */
#include "RunListing.h"

#include "FormatText.h"

namespace {

bool ToTicks(const SYSTEMTIME& time, long long* ticks) {
    FILETIME fileTime;
    if (!SystemTimeToFileTime(&time, &fileTime)) return false;
    *ticks = static_cast<long long>((static_cast<ULONGLONG>(fileTime.dwHighDateTime) << 32) | fileTime.dwLowDateTime);
    return true;
}

const char* StateWord(ProcessState state) {
    switch (state) {
        case ProcessState::Running:
            return "still-running";
        case ProcessState::Gone:
            return "not-running";
        case ProcessState::Unknown:
            break;
    }
    return "state-unknown";
}

}  // namespace

std::string Duration(const SYSTEMTIME& from, const SYSTEMTIME& to) {
    long long start = 0;
    long long end = 0;
    if (!ToTicks(from, &start) || !ToTicks(to, &end)) return "?s";
    // A millisecond is 10000 ticks: a difference of 123450000 gives 12345, printed as "12.345s".
    long long milliseconds = (end - start) / 10000;
    // The sign is kept apart because -500 / 1000 is 0, which would lose the minus of "-0.500s".
    const char* sign = milliseconds < 0 ? "-" : "";
    if (milliseconds < 0) milliseconds = -milliseconds;
    return FormatText("%s%lld.%03llds", sign, milliseconds / 1000, milliseconds % 1000);
}

bool RunFailed(const Run& run) { return !run.hasEnd || run.exitCode != 0; }

std::string RunLine(const Run& run, ProcessState state) {
    std::string line(run.firstStamp);
    line += run.hasEnd ? " " : " >=";
    line += Duration(run.firstTime, run.lastTime);
    line += FormatText(" pid=%lu ", static_cast<unsigned long>(run.processId));
    if (!run.hasStart) line += "no-start ";
    if (run.hasEnd) {
        line += FormatText("exit=%d", run.exitCode);
    } else {
        line += "no-end ";
        line += StateWord(state);
    }
    if (run.classState != ClassState::NotStarted) {
        line += run.hasClassCode ? FormatText(" class=%d", run.classCode) : std::string(" class=none");
    }
    for (size_t index = 0; index < run.errorIds.size(); ++index) {
        line += index == 0 ? " errors=" : ",";
        line += run.errorIds[index];
    }
    // The command line goes last, as its own spaces would blur any field after it.
    line += " cmd=";
    line += run.commandLine;
    return line;
}

/*
 * Turns parsed log records into runs, one process id at a time. Add finds the open run of the
 * record's process through openRuns_, sorts the message into start or launch, return code, or
 * other text, and moves the run's state on. StartRun and Close keep openRuns_ in step with runs_,
 * whose entries stay in place after closing, so the stored indexes remain right. Records must be
 * added in log order, and Finish comes last because it closes the runs still open and moves the
 * vector out.
 */
#include "RunAssembly.h"

#include "Messages.h"

#include <algorithm>
#include <climits>

namespace {

constexpr std::string_view kLaunchedProgram = "java.exe ";

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

void AddErrorId(Run& run, std::string_view message) {
    std::string_view id = MessageId(message);
    if (id.empty() || std::find(run.errorIds.begin(), run.errorIds.end(), id) != run.errorIds.end()) return;
    run.errorIds.push_back(id);
}

}  // namespace

std::string_view MessageId(std::string_view message) {
    constexpr size_t kIdLength = 7;
    if (message.size() < kIdLength || !StartsWith(message, "qor")) return {};
    for (size_t at = 3; at < kIdLength; ++at) {
        if (message[at] < '0' || message[at] > '9') return {};
    }
    // A longer row of digits is no id: "qor0100 text" gives "qor0100", "qor01005" gives an empty
    // view.
    if (message.size() > kIdLength && message[kIdLength] != ' ') return {};
    return message.substr(0, kIdLength);
}

bool ParseReturnCode(std::string_view message, int* code) {
    if (!StartsWith(message, Messages::kCommandEndedPrefix)) return false;
    std::string_view number = message.substr(Messages::kCommandEndedPrefix.size());
    bool negative = !number.empty() && number[0] == '-';
    if (negative) number.remove_prefix(1);
    // Ten digits are enough for INT_MAX and cannot overflow long long; the range check below then
    // refuses 2147483648 but takes -2147483648.
    if (number.empty() || number.size() > 10) return false;
    long long value = 0;
    for (char digit : number) {
        if (digit < '0' || digit > '9') return false;
        value = value * 10 + (digit - '0');
    }
    if (negative) value = -value;
    if (value < INT_MIN || value > INT_MAX) return false;
    *code = static_cast<int>(value);
    return true;
}

Run& RunAssembler::StartRun(const ParsedRecord& record, bool hasStart) {
    auto open = openRuns_.find(record.processId);
    if (open != openRuns_.end()) {
        Run& previous = runs_[open->second];
        // Closing first lets a pending code become the exit code, so only a run that still has no
        // end is marked as cut short by the reuse of its id.
        Close(previous);
        if (!previous.hasEnd) previous.idUsedAgain = true;
    }
    Run run;
    run.processId = record.processId;
    run.hasStart = hasStart;
    run.firstStamp = record.stamp;
    run.firstTime = record.time;
    run.lastStamp = record.stamp;
    run.lastTime = record.time;
    if (hasStart) {
        run.sourceFile = record.sourceFile;
        run.commandLine = record.message.substr(Messages::kCommandStartedPrefix.size());
    }
    runs_.push_back(run);
    // An index is kept because push_back may move the runs, which would leave a pointer dangling.
    openRuns_[record.processId] = runs_.size() - 1;
    return runs_.back();
}

// A run without a start ends with the last code it recorded.
void RunAssembler::Close(Run& run) {
    if (run.hasPendingCode) {
        run.hasEnd = true;
        run.exitCode = run.pendingCode;
        run.hasPendingCode = false;
    }
    openRuns_.erase(run.processId);
}

void RunAssembler::Add(const ParsedRecord& record) {
    auto open = openRuns_.find(record.processId);
    Run* run = open == openRuns_.end() ? nullptr : &runs_[open->second];
    const std::string_view message = record.message;

    if (StartsWith(message, Messages::kCommandStartedPrefix)) {
        std::string_view parameter = message.substr(Messages::kCommandStartedPrefix.size());
        bool launch = run != nullptr && run->hasStart && run->classState == ClassState::NotStarted &&
                      record.sourceFile == run->sourceFile && StartsWith(parameter, kLaunchedProgram);
        // A second java.exe start text finds classState past NotStarted and so begins a new run.
        if (!launch) {
            StartRun(record, true);
            return;
        }
        run->classState = ClassState::Started;
    } else if (int code = 0; ParseReturnCode(message, &code)) {
        if (run == nullptr) run = &StartRun(record, false);
        run->lastStamp = record.stamp;
        run->lastTime = record.time;
        if (run->classState == ClassState::Started) {
            run->classState = ClassState::Ended;
            run->hasClassCode = true;
            run->classCode = code;
        } else if (!run->hasStart) {
            // With codes 3 then 1 and no start, 3 waits as pending and becomes the class's code
            // when 1 arrives; Close later makes 1 the exit code.
            if (run->hasPendingCode) {
                run->classState = ClassState::Ended;
                run->hasClassCode = true;
                run->classCode = run->pendingCode;
            }
            run->hasPendingCode = true;
            run->pendingCode = code;
        } else {
            run->hasEnd = true;
            run->exitCode = code;
            // The last stamp and time are already set above; the next record of this process id
            // opens a new run.
            Close(*run);
        }
        return;
    } else {
        if (run == nullptr) run = &StartRun(record, false);
        // After the launch record only the class's code or the error that
        // no interpreter could be started follows.
        if (run->classState == ClassState::Started) run->classState = ClassState::Ended;
        AddErrorId(*run, message);
    }
    run->lastStamp = record.stamp;
    run->lastTime = record.time;
}

std::vector<Run> RunAssembler::Finish() {
    while (!openRuns_.empty()) Close(runs_[openRuns_.begin()->second]);
    return std::move(runs_);
}

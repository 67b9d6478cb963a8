#include "MQorLog.h"

#include "ConsoleOutput.h"
#include "ExactArguments.h"
#include "FormatText.h"
#include "LogLocation.h"
#include "Messages.h"
#include "RecordParser.h"
#include "RunAssembly.h"
#include "RunListing.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

namespace {

constexpr char kUsage[] =
    "Usage : qorlog [option]\n"
    "  (none)   List every run of the commands, oldest first\n"
    "  option : -failed   List only the runs that ended with a code other than 0 or never ended\n"
    "           -pid <id> Show every record of that process as written\n";

enum class Mode { All, Failed, Process };

struct Request {
    Mode mode = Mode::All;
    DWORD processId = 0;
};

bool ParseProcessId(const char* text, DWORD* processId) {
    size_t length = std::strlen(text);
    if (length == 0 || length > 10) return false;
    unsigned long long value = 0;
    for (size_t at = 0; at < length; ++at) {
        if (text[at] < '0' || text[at] > '9') return false;
        value = value * 10 + static_cast<unsigned>(text[at] - '0');
    }
    if (value > MAXDWORD) return false;
    *processId = static_cast<DWORD>(value);
    return true;
}

bool ParseRequest(int argc, char** argv, Request* request) {
    if (argc == 1) return true;
    if (argc == 2 && std::strcmp(argv[1], "-failed") == 0) {
        request->mode = Mode::Failed;
        return true;
    }
    if (argc == 3 && std::strcmp(argv[1], "-pid") == 0 && ParseProcessId(argv[2], &request->processId)) {
        request->mode = Mode::Process;
        return true;
    }
    return false;
}

// The usage text, an empty line and the error, as every command of the family
// answers a wrong command line.
int RejectCommandLine() {
    std::fputs(kUsage, stderr);
    std::fputc('\n', stderr);
    PrintLine(stderr, Messages::kArgumentsIncorrect);
    return 1;
}

// The cause as Windows words it, without its line end and closing full stop.
std::string SystemErrorText(DWORD error) {
    char buffer[512];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                  buffer, sizeof buffer, nullptr);
    std::string text(buffer, length);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ' || text.back() == '.')) {
        text.pop_back();
    }
    return text.empty() ? "no description" : text;
}

// What one file held besides records, said once per file.
struct FileFindings {
    size_t notOurs = 0;
    size_t firstNotOurs = 0;
    bool tornTail = false;
};

void ReportFindings(const std::string& path, const FileFindings& findings) {
    if (findings.notOurs > 0) {
        PrintLine(stderr, FormatText(Messages::kLinesNotOurs, path.c_str(), static_cast<unsigned long>(findings.notOurs),
                                     static_cast<unsigned long>(findings.firstNotOurs)));
    }
    if (findings.tornTail) PrintLine(stderr, FormatText(Messages::kTornLastLine, path.c_str()));
}

// The list goes out through standard output's own buffer, flushed once at the
// end: a copy of the whole list beside the log's bytes would raise the memory
// that a full log costs by half as much again. Each line ends with CR LF, as
// the family's programs end theirs; the stream is binary, so that the runtime
// hands Windows the buffer whole instead of translating line ends into a small
// buffer of its own, one write of a few hundred bytes each time.
class ListOutput {
public:
    ListOutput() {
        std::fflush(stdout);
        _setmode(_fileno(stdout), _O_BINARY);
        std::setvbuf(stdout, nullptr, _IOFBF, kBufferSize);
    }

    void Line(std::string_view text) {
        bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
        written_ = std::fwrite("\r\n", 1, 2, stdout) == 2 && written && written_;
    }

    // True only when every line reached the stream's file.
    bool Finish() { return std::fflush(stdout) == 0 && written_; }

private:
    static constexpr size_t kBufferSize = 65536;
    bool written_ = true;
};

int ListLog(const Request& request, ProcessProbe probe, BetweenReads between) {
    std::string logPath;
    if (!LocateCommandLog(&logPath)) {
        PrintLine(stderr, Messages::kLogNotFound);
        return 1;
    }
    LogPair pair;
    ReadFailure failure;
    if (!ReadLogPair(logPath, &pair, &failure, between)) {
        PrintLine(stderr, FormatText(Messages::kLogUnreadable, failure.path.c_str(),
                                     SystemErrorText(failure.error).c_str(), static_cast<unsigned long>(failure.error)));
        return 1;
    }

    ListOutput output;
    RunAssembler assembler;
    for (const LogFileText* file : {&pair.backup, &pair.log}) {
        FileFindings findings;
        ForEachLogLine(file->bytes, [&](const LogLine& line) {
            if (line.kind == LogLineKind::Record) {
                if (request.mode != Mode::Process) {
                    assembler.Add(line.record);
                } else if (line.record.processId == request.processId) {
                    output.Line(line.record.line.substr(0, line.record.line.size() - 2));
                }
            } else if (line.kind == LogLineKind::TornTail) {
                findings.tornTail = true;
            } else if (findings.notOurs++ == 0) {
                findings.firstNotOurs = line.lineNumber;
            }
        });
        ReportFindings(file->path, findings);
    }
    if (pair.rotatedWhileRead) PrintLine(stderr, Messages::kLogRotated);

    if (request.mode != Mode::Process) {
        for (const Run& run : assembler.Finish()) {
            if (request.mode == Mode::Failed && !RunFailed(run)) continue;
            ProcessState state = ProcessState::Gone;
            if (!run.hasEnd && !run.idUsedAgain) state = probe(run.processId, run.firstTime);
            output.Line(RunLine(run, state));
        }
    }
    if (!output.Finish()) {
        PrintLine(stderr, Messages::kListingNotWritten);
        return 1;
    }
    return 0;
}

}  // namespace

int RunQorLog(int argc, char** argv, ProcessProbe probe, BetweenReads between) {
    try {
        Request request;
        if (!CommandLineConvertsExactly() || !ParseRequest(argc, argv, &request)) return RejectCommandLine();
        return ListLog(request, probe, between);
    } catch (const std::bad_alloc&) {
        PrintLine(stderr, Messages::kMemoryAllocationFailed);
        return 1;
    }
}

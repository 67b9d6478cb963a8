#include "CommandFrame.h"

#include "CQorException.h"
#include "CommandLog.h"
#include "ConsoleOutput.h"
#include "ExactArguments.h"
#include "Messages.h"
#include "ParameterText.h"

#include <cstdio>
#include <new>

namespace {

// The C++ runtime makes what a throw needs (its per-thread exception state,
// kept by the threads library) at the first throw, and a refused line throws
// in every run. There an allocation that fails ends the process, an access
// violation or an abort, before any handler is reached. One throw before
// main makes it all among the C runtime's own start-up allocations.
bool ThrowOnce() {
    try {
        throw 0;
    } catch (int) {
    }
    return true;
}

[[maybe_unused]] const bool readyToThrow = ThrowOnce();

// A handler's record and message. The record is written first; should even
// that fail for want of memory, the user still sees the message.
void ReportFailure(CommandLog& log, const char* sourceFile, int line, const char* message) {
    try {
        log.Write(sourceFile, line, message);
    } catch (...) {
    }
    PrintLine(stderr, message);
}

// Standard error is unbuffered, and the C runtime then hands a text to
// Windows a byte or two at a time: the 15-line usage text became hundreds of
// writes. Every text is flushed whole, and the buffer holds the longest
// (qorgroups' usage, under 1 KiB) whole, so each text goes out in one write:
// a write that fails loses the text, never leaves the first part of it
// behind. Set once: a stream's buffer may change only before its first use.
void BufferStandardError() {
    static char buffer[4096];
    static bool buffered = false;
    if (buffered) return;
    std::setvbuf(stderr, buffer, _IOFBF, sizeof buffer);
    buffered = true;
}

}  // namespace

int RunCommandFrame(const CommandFrame& frame, int argc, char** argv) {
    BufferStandardError();
    CommandLog log;
    int exitCode = 0;
    try {
        log.Write(frame.sourceFile, __LINE__, Messages::CommandStartedText(BuildParameterText(argc, argv)));
        if (frame.rightsCheck != nullptr && frame.rightsCheck() != ERROR_SUCCESS) {
            throw CQorException(frame.sourceFile, __LINE__, Messages::kInsufficientPermissions);
        }
        if (!CommandLineConvertsExactly()) RejectCommandLine(frame.sourceFile, __LINE__, frame.usage);
        exitCode = frame.action(argc, argv);
    } catch (const CQorException& error) {
        // The message is handed out as a copy; without memory for it the
        // message cannot be shown, but the error is recorded already and the
        // run still fails. Nothing may leave a handler: the runtime would end
        // the process.
        try {
            PrintLine(stderr, error.GetMessageText());
        } catch (const std::bad_alloc&) {
        }
        exitCode = 1;
    } catch (const std::bad_alloc&) {
        if (frame.reportsMemoryExhaustion) {
            ReportFailure(log, frame.sourceFile, __LINE__, Messages::kMemoryAllocationFailed);
        } else {
            ReportFailure(log, frame.sourceFile, __LINE__, Messages::kUnexpectedError);
        }
        exitCode = 1;
    } catch (...) {
        ReportFailure(log, frame.sourceFile, __LINE__, Messages::kUnexpectedError);
        exitCode = 1;
    }

    // The end record closes every run; a memory failure here costs the record,
    // never the exit code.
    try {
        log.Write(frame.sourceFile, __LINE__, Messages::CommandEndedText(exitCode));
    } catch (...) {
    }
    return exitCode;
}

void RejectCommandLine(const char* sourceFile, int line, const char* usage) {
    std::fputs(usage, stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    throw CQorException(sourceFile, line, Messages::kArgumentsIncorrect);
}

/*
 * Starts a child process with its standard streams redirected to files and collects its exit code
 * and output once it ends. The constructor opens the stream files, starts the process and keeps
 * only its handle; Wait() or the destructor then sees it to its end through AwaitEnd(). Files
 * carry the output instead of pipes, so a child that writes much cannot block on an unread pipe.
 * The strings pass between narrow and wide because CreateProcessW takes a wide command line while
 * the environment stays in ANSI form.
 */
#include "ProgramRunner.h"

#include "Files.h"
#include "LaunchLine.h"

#include <stdexcept>

namespace {

// With 0 as its number, GetTempFileNameA also creates the file, which reserves the name against
// other runs. Removing it is left to the caller.
std::string NewTemporaryFile(const char* prefix) {
    char folder[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    char path[MAX_PATH];
    if (GetTempFileNameA(folder, prefix, 0, path) == 0) throw std::runtime_error("no temporary file");
    return path;
}

// A child can use a handle of its parent only if it was opened as inheritable, which the TRUE in
// the attributes asks for.
UniqueFile OpenInheritable(const std::string& path, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    return UniqueFile(CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
}

std::wstring ToWide(const std::string& text) {
    // The conversion call treats a length of zero as an error, so empty text is answered here.
    if (text.empty()) return {};
    int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

// For messages only: what the code page cannot hold shows as a look-alike.
std::string ToNarrow(const std::wstring& text) {
    if (text.empty()) return {};
    int length = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), narrow.data(), length, nullptr, nullptr);
    return narrow;
}

// The inverse of ParseEnvironmentBlock: A=1 and B=2 become "A=1", NUL, "B=2", NUL and one more NUL
// that ends the block. The map's order also gives the block sorted by name without regard to case.
std::string EnvironmentBlock(const Environment& environment) {
    std::string block;
    for (const auto& [name, value] : environment) {
        block += name + "=" + value;
        block.push_back('\0');
    }
    block.push_back('\0');
    return block;
}

}  // namespace

Environment ParseEnvironmentBlock(const std::string& block) {
    Environment environment;
    for (size_t start = 0; start < block.size() && block[start] != '\0';) {
        size_t end = block.find('\0', start);
        // The last string may lack its NUL, as when the block was cut from a longer text.
        if (end == std::string::npos) end = block.size();
        std::string text = block.substr(start, end - start);
        size_t equals = text.find('=', 1);  // names such as "=C:" begin with '='
        // "=C:=C:\x" gives the name "=C:" and the value "C:\x". Of two names that differ only in
        // case, the later value wins.
        if (equals != std::string::npos) environment[text.substr(0, equals)] = text.substr(equals + 1);
        start = end + 1;
    }
    return environment;
}

Environment CurrentEnvironment() {
    char* strings = GetEnvironmentStringsA();
    const char* end = strings;
    while (*end != '\0') end += strlen(end) + 1;
    // `end` stands on the NUL that closes the block, so the copy holds each string with its own
    // NUL but not the closing one. The copy is complete before the system's block is freed.
    Environment environment = ParseEnvironmentBlock(std::string(static_cast<const char*>(strings), end));
    FreeEnvironmentStringsA(strings);
    return environment;
}

std::string JoinCommandLine(const std::vector<std::string>& arguments) {
    std::string line;
    for (const std::string& argument : arguments) {
        if (!line.empty()) line.push_back(' ');
        // An empty argument must be quoted as well, or it would vanish from the line and shift
        // those after it.
        bool plain = !argument.empty() && argument.find_first_of(" \t\"") == std::string::npos;
        if (plain) {
            line += argument;
            continue;
        }
        line += QuoteArgument(argument);
    }
    return line;
}

// Converts the line by the ANSI code page and leaves all the work to the wide constructor.
RunningProgram::RunningProgram(const std::string& program, const std::string& commandLine,
                               const Environment& environment, const std::string& workingDirectory, DWORD timeLimitMs,
                               const std::string& outputPath)
    : RunningProgram(program, ToWide(commandLine), environment, workingDirectory, timeLimitMs, outputPath) {}

RunningProgram::RunningProgram(const std::string& program, const std::wstring& commandLine,
                               const Environment& environment, const std::string& workingDirectory, DWORD timeLimitMs,
                               const std::string& outputPath)
    : program_(program),
      commandLine_(ToNarrow(commandLine)),
      timeLimitMs_(timeLimitMs),
      outPath_(outputPath.empty() ? NewTemporaryFile("out") : outputPath),
      outputKept_(!outputPath.empty()),
      errPath_(NewTemporaryFile("err")) {
    // Reading from NUL meets the end of input at once, so a program that reads standard input does
    // not hang. These three handles close when the constructor ends; the child goes on with its
    // inherited copies.
    UniqueFile input = OpenInheritable("NUL", GENERIC_READ, OPEN_EXISTING);
    UniqueFile output = OpenInheritable(outPath_, GENERIC_WRITE, CREATE_ALWAYS);
    UniqueFile error = OpenInheritable(errPath_, GENERIC_WRITE, CREATE_ALWAYS);

    STARTUPINFOW startupWide = {};
    startupWide.cb = sizeof startupWide;
    // Without this flag the three handles set below would be ignored.
    startupWide.dwFlags = STARTF_USESTDHANDLES;
    startupWide.hStdInput = input.get();
    startupWide.hStdOutput = output.get();
    startupWide.hStdError = error.get();

    std::string block = EnvironmentBlock(environment);
    std::wstring line = commandLine;  // CreateProcessW may write into it
    PROCESS_INFORMATION started = {};
    // Wine now and then fails a start with ERROR_INTERNAL_ERROR when the
    // machine is loaded; the same start then goes through. Nothing of the
    // program has run in that case, so trying again changes no result.
    for (int attempt = 1;; ++attempt) {
        // An ANSI environment block: no CREATE_UNICODE_ENVIRONMENT.
        if (CreateProcessW(ToWide(program).c_str(), line.data(), nullptr, nullptr, TRUE, 0, block.data(),
                           workingDirectory.empty() ? nullptr : ToWide(workingDirectory).c_str(), &startupWide,
                           &started)) {
            break;
        }
        DWORD error = GetLastError();
        // Any other error is final at once. Five tries are made at most, with pauses of 100, 200,
        // 300 and 400 ms between them, so a second is the most that is slept.
        if (error != ERROR_INTERNAL_ERROR || attempt == 5) {
            throw std::runtime_error("cannot start " + program + ": error " + std::to_string(error));
        }
        // The failed call may have changed the buffer, so the next try starts from the unchanged
        // line.
        line = commandLine;
        Sleep(100 * attempt);
    }
    // The thread handle has no further use, and closing it does not affect the running thread.
    CloseHandle(started.hThread);
    process_.reset(started.hProcess);
}

// A process handle is still held only if Wait() was not called. The process must end first,
// because its open files could not be deleted; an output file named by the caller stays.
RunningProgram::~RunningProgram() {
    if (process_.valid()) AwaitEnd();
    if (!outPath_.empty() && !outputKept_) DeleteFileA(outPath_.c_str());
    if (!errPath_.empty()) DeleteFileA(errPath_.c_str());
}

bool RunningProgram::AwaitEnd() {
    if (WaitForSingleObject(process_.get(), timeLimitMs_) == WAIT_OBJECT_0) return true;
    // The process gets ERROR_TIMEOUT as its exit code.
    TerminateProcess(process_.get(), ERROR_TIMEOUT);
    // Ending is asynchronous; its files are read or removed only once it is gone.
    WaitForSingleObject(process_.get(), 10000);
    return false;
}

// To be called once, as it gives up the process handle.
ProgramResult RunningProgram::Wait() {
    ProgramResult result;
    bool ended = AwaitEnd();
    // The exit code has to be fetched before the handle is released on the next line; the release
    // also tells the destructor that nothing is left to wait for.
    GetExitCodeProcess(process_.get(), &result.exitCode);
    process_.reset();
    result.out = ReadFileBytes(outPath_);
    result.err = ReadFileBytes(errPath_);
    // Thrown only after both files are read, so the message can show what the program wrote before
    // it was ended.
    if (!ended) {
        throw std::runtime_error(program_ + " did not end within " + std::to_string(timeLimitMs_) +
                                 " ms and was ended; command line: " + commandLine_ + "\nits output: " + result.out +
                                 "\nits errors: " + result.err);
    }
    return result;
}

ProgramResult RunProgram(const std::string& program, const std::string& commandLine, const Environment& environment,
                         const std::string& workingDirectory) {
    // The temporary object lives until Wait() has returned its result, and its destructor then
    // deletes the temporary files.
    return RunningProgram(program, commandLine, environment, workingDirectory).Wait();
}

ProgramResult RunProgram(const std::string& program, const std::wstring& commandLine, const Environment& environment,
                         const std::string& workingDirectory) {
    return RunningProgram(program, commandLine, environment, workingDirectory).Wait();
}

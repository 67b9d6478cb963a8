// Building the java.exe command line that starts an adapter class. Pure text
// work, kept apart from running it.
//
// Texts are narrow, in an ANSI code page. In the double-byte code pages (932,
// 936, 949, 950) the second byte of a character can be 0x5C, the backslash:
// the text is walked by characters of the code page, never by bytes, just as
// java.exe's C runtime and the command interpreter read it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// One argument in double quotes by the Windows argument rules: backslashes
// directly before a quote (the closing one included) are doubled and an inner
// quote is escaped, so the class receives exactly `value`.
std::string QuoteArgument(const std::string& value, UINT codePage = GetACP());

// False for text that the command interpreter would not pass on intact: a
// double quote lets the rest run as commands, % expands variables, a carriage
// return or line feed ends the command, and bytes that are no whole character
// of the code page (a lead byte without its trail byte) would swallow the
// closing quote.
bool CanPassThroughInterpreter(const std::string& value, UINT codePage = GetACP());

// The longest command line, in characters, that the command interpreter runs
// whole.
inline constexpr size_t kInterpreterLineLimit = 8191;

// True when the interpreter can take `line` whole: no more than its limit in
// characters of the code page.
bool FitsInterpreterLimit(const std::string& line, UINT codePage = GetACP());

struct LaunchLine {
    std::string classPath;                // the adapter archive
    std::string systemProperty;           // "-Dname=" and its quoted value; empty for none
    const char* className;
    std::vector<std::string> arguments;  // what the class receives, each quoted
};

// "java.exe -cp <class path> [<property>] <class> <arguments...>", blanks between.
std::string BuildLaunchLine(const LaunchLine& line);

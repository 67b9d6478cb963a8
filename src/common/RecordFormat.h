// One command-log record as text: local time to the millisecond, process id,
// source file, line and message, ended by CRLF. Pure, so it is tested exactly.
//
// A record is one line: a line break in a message (an argument may hold one)
// would start what readers take for a record of its own, and escape sequences
// would reach the terminal of whoever shows the log. Every control character
// below 0x20 but the tab is written in caret notation instead: "^" and the
// character 0x40 above it, so CR is "^M", LF "^J" and ESC "^[".
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

std::string FormatRecord(const SYSTEMTIME& time, DWORD processId, const char* sourceFile, int line,
                         const std::string& message);

// True when `text` begins as every record does, with its local time:
// "YYYY/MM/DD HH:MM:SS.mmm", the year in four digits or, from the year 10000
// on, five.
bool StartsWithRecordStamp(std::string_view text);

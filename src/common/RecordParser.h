// Reading the command log back: its bytes split into lines, each line either
// one record as FormatRecord wrote it or a line that no writer of ours left.
// Pure, so that arbitrary bytes can be fed to it.
//
// A record is "YYYY/MM/DD HH:MM:SS.mmm <process id> <source> <line> <message>"
// ended by CR LF. The message holds no control character but the tab (the
// writer puts the others in caret notation), so a line that holds one, or
// lacks its CR LF, is not a record of ours.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string_view>

struct ParsedRecord {
    std::string_view line;        // the whole record as written, CR LF included
    std::string_view stamp;       // "YYYY/MM/DD HH:MM:SS.mmm"
    SYSTEMTIME time = {};         // the stamp's fields; the day of the week is not kept
    DWORD processId = 0;
    std::string_view sourceFile;
    int sourceLine = 0;
    std::string_view message;
};

// `line` with its CR LF. False when it is not a record in every field.
bool ParseRecord(std::string_view line, ParsedRecord* record);

// What a piece of the log is.
enum class LogLineKind {
    Record,    // a whole record
    TornTail,  // the log's last line, without its line feed, that begins as a record does:
               // a record being written now, or the first part of one whose writer was ended
    NotOurs,   // anything else: someone else's text, zeros a power cut left
};

struct LogLine {
    LogLineKind kind = LogLineKind::NotOurs;
    size_t lineNumber = 0;  // 1 for the first line of the file, counted by line feeds
    std::string_view text;  // the bytes of this piece, its line feed included where it has one
    ParsedRecord record;    // set for a Record
};

// Walks the log's bytes line by line and hands each piece to `visit`, in
// order. A power cut can leave zeros where a record was not stored, and the
// next record's bytes on the same line after them: a run of two or more NUL
// bytes that a record's time stamp follows ends a piece, so that the record
// is read as the writer meant it (the writers mend the log the same way).
template <typename Visitor>
void ForEachLogLine(std::string_view bytes, Visitor&& visit);

// One piece of the log, starting at `at`: where it ends and what it is.
// Used by ForEachLogLine; `lineNumber` counts the line the piece lies on.
LogLine NextLogLine(std::string_view bytes, size_t at, size_t lineNumber);

template <typename Visitor>
void ForEachLogLine(std::string_view bytes, Visitor&& visit) {
    size_t at = 0;
    size_t lineNumber = 1;
    while (at < bytes.size()) {
        LogLine line = NextLogLine(bytes, at, lineNumber);
        at += line.text.size();
        visit(line);
        if (line.text.back() == '\n') ++lineNumber;
    }
}

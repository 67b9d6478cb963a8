/*
 * Splits the log's bytes into pieces and reads records out of them without copying: the fields are
 * views into the caller's buffer, which must outlive them. NextLogLine ends a piece at a line
 * feed, at zeros before a stamp or at the end of the bytes, and gives it to ParseRecord if a line
 * feed closes it. ParseRecord moves one position through the line from left to right; the helpers
 * advance it, so the order of their calls is the order of the fields.
 */
#include "RecordParser.h"

#include "RecordFormat.h"

#include <cstring>

namespace {

bool IsDigit(char character) { return character >= '0' && character <= '9'; }

// Digits from `at` on, as FormatRecord writes a number: no sign, no leading
// zero but in "0" itself, and no more than `limit`. Moves `at` past them.
bool TakeNumber(std::string_view text, size_t* at, unsigned long long limit, unsigned long long* value) {
    size_t start = *at;
    unsigned long long number = 0;
    while (*at < text.size() && IsDigit(text[*at])) {
        number = number * 10 + static_cast<unsigned>(text[*at] - '0');
        // Tested after each digit, so the number cannot overflow: with a limit of 4294967295 it
        // reaches 42949672959 at most before it is refused.
        if (number > limit) return false;
        ++*at;
    }
    // "0" passes; "007" and an empty run of digits do not.
    if (*at == start || (text[start] == '0' && *at - start > 1)) return false;
    *value = number;
    return true;
}

bool TakeBlank(std::string_view text, size_t* at) {
    if (*at >= text.size() || text[*at] != ' ') return false;
    ++*at;
    return true;
}

// The stamp's fields after the year, each of fixed width.
WORD Field(std::string_view text, size_t at, size_t width) {
    unsigned value = 0;
    for (size_t index = 0; index < width; ++index) value = value * 10 + static_cast<unsigned>(text[at + index] - '0');
    return static_cast<WORD>(value);
}

bool ParseStamp(std::string_view text, SYSTEMTIME* time, size_t* length) {
    // The year is written without fill, so it never begins with 0.
    if (!StartsWithRecordStamp(text) || text[0] == '0') return false;
    // The stamp check has made sure that this index exists. In "2024/05/01" it holds the '/', in
    // "10000/05/01" the fifth digit.
    size_t yearDigits = IsDigit(text[4]) ? 5 : 4;
    *time = {};
    // GetLocalTime's years run to 30827; a larger one would not fit the field.
    unsigned year = 0;
    for (size_t index = 0; index < yearDigits; ++index) year = year * 10 + static_cast<unsigned>(text[index] - '0');
    if (year > 30827) return false;
    time->wYear = static_cast<WORD>(year);
    // Offsets count from the end of the year: in "2024/05/01" the month starts at 4 + 1 = 5 and
    // the day at 4 + 4 = 8.
    time->wMonth = Field(text, yearDigits + 1, 2);
    time->wDay = Field(text, yearDigits + 4, 2);
    time->wHour = Field(text, yearDigits + 7, 2);
    time->wMinute = Field(text, yearDigits + 10, 2);
    time->wSecond = Field(text, yearDigits + 13, 2);
    time->wMilliseconds = Field(text, yearDigits + 16, 3);
    *length = yearDigits + 19;
    // GetLocalTime gives no other values; a leap second does not occur.
    return time->wMonth >= 1 && time->wMonth <= 12 && time->wDay >= 1 && time->wDay <= 31 && time->wHour <= 23 &&
           time->wMinute <= 59 && time->wSecond <= 59;
}

bool HoldsControlCharacter(std::string_view text) {
    for (char character : text) {
        unsigned char byte = static_cast<unsigned char>(character);
        if (byte < 0x20 && byte != '\t') return true;
    }
    return false;
}

// Where a run of two or more NUL bytes that a record's time stamp follows
// ends, within [from, to); `to` when there is none.
size_t EndOfZerosBeforeRecord(std::string_view bytes, size_t from, size_t to) {
    size_t at = from;
    while (at < to) {
        const void* zero = std::memchr(bytes.data() + at, '\0', to - at);
        if (zero == nullptr) return to;
        size_t runStart = static_cast<const char*>(zero) - bytes.data();
        size_t runEnd = runStart;
        while (runEnd < to && bytes[runEnd] == '\0') ++runEnd;
        if (runEnd - runStart >= 2 && StartsWithRecordStamp(bytes.substr(runEnd))) return runEnd;
        // A lone zero, or zeros before other text, stay inside the piece; the search goes on
        // behind them.
        at = runEnd;
    }
    return to;
}

}  // namespace

bool ParseRecord(std::string_view line, ParsedRecord* record) {
    if (line.size() < 2 || line.substr(line.size() - 2) != "\r\n") return false;
    std::string_view text = line.substr(0, line.size() - 2);
    if (HoldsControlCharacter(text)) return false;

    // The fields gather in a local, so `*record` is left untouched when a later field is refused.
    ParsedRecord parsed;
    parsed.line = line;
    size_t at = 0;
    if (!ParseStamp(text, &parsed.time, &at)) return false;
    parsed.stamp = text.substr(0, at);

    unsigned long long processId = 0;
    if (!TakeBlank(text, &at) || !TakeNumber(text, &at, MAXDWORD, &processId) || !TakeBlank(text, &at)) return false;
    parsed.processId = static_cast<DWORD>(processId);

    size_t sourceStart = at;
    while (at < text.size() && text[at] != ' ') ++at;
    if (at == sourceStart) return false;
    parsed.sourceFile = text.substr(sourceStart, at - sourceStart);

    if (!TakeBlank(text, &at)) return false;
    bool negative = at < text.size() && text[at] == '-';
    if (negative) ++at;
    unsigned long long sourceLine = 0;
    // An int reaches one further below zero: "-2147483648" is taken, "2147483648" is not.
    if (!TakeNumber(text, &at, negative ? 2147483648ULL : 2147483647ULL, &sourceLine)) return false;
    // "%d" never writes "-0".
    if (negative && sourceLine == 0) return false;
    // Negated as a long long, because 2147483648 does not fit an int before its sign is changed.
    parsed.sourceLine = negative ? static_cast<int>(-static_cast<long long>(sourceLine)) : static_cast<int>(sourceLine);

    if (!TakeBlank(text, &at)) return false;
    // The rest of the line, further blanks included; it may be empty.
    parsed.message = text.substr(at);
    *record = parsed;
    return true;
}

LogLine NextLogLine(std::string_view bytes, size_t at, size_t lineNumber) {
    const void* lineFeed = std::memchr(bytes.data() + at, '\n', bytes.size() - at);
    size_t lineEnd = lineFeed == nullptr ? bytes.size() : static_cast<const char*>(lineFeed) - bytes.data() + 1;
    // The zeros belong to the piece they end, so the next call starts right at the stamp.
    size_t end = EndOfZerosBeforeRecord(bytes, at, lineEnd);

    LogLine line;
    line.lineNumber = lineNumber;
    line.text = bytes.substr(at, end - at);
    // back() needs at least one byte, so `at` must lie below bytes.size(), as ForEachLogLine's
    // loop condition ensures. A line that ParseRecord refuses keeps the kind NotOurs.
    if (line.text.back() == '\n') {
        if (ParseRecord(line.text, &line.record)) line.kind = LogLineKind::Record;
    } else if (end == bytes.size() && StartsWithRecordStamp(line.text)) {
        line.kind = LogLineKind::TornTail;
    }
    return line;
}

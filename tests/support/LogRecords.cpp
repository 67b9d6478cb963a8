/*
 * Turns log bytes into LogRecord values and builds filler logs in the same format. ParseLogRecords
 * cuts the bytes at CRLF and hands each piece to ParseRecord, reporting bad pieces as test
 * failures while keeping the good ones. The resulting vector can then be narrowed to one process
 * and described as strings for comparison.
 */
#include "LogRecords.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Returns false as soon as a field is missing; `record` may then be partly filled, and the caller
// drops it.
bool ParseRecord(const std::string& text, LogRecord* record) {
    // "YYYY/MM/DD HH:MM:SS.mmm" is 23 characters, then a blank.
    unsigned year, month, day, hour, minute, second, millisecond;
    char separator = 0;
    // The %c conversion catches the character after the milliseconds, so eight conversions and a
    // blank prove that the stamp ended where it should.
    if (text.size() < 24 ||
        std::sscanf(text.c_str(), "%4u/%2u/%2u %2u:%2u:%2u.%3u%c", &year, &month, &day, &hour, &minute, &second,
                    &millisecond, &separator) != 8 ||
        separator != ' ') {
        return false;
    }
    record->stamp = text.substr(0, 23);
    size_t pidEnd = text.find(' ', 24);
    if (pidEnd == std::string::npos) return false;
    record->processId = std::strtoul(text.substr(24, pidEnd - 24).c_str(), nullptr, 10);
    size_t sourceEnd = text.find(' ', pidEnd + 1);
    if (sourceEnd == std::string::npos) return false;
    record->sourceFile = text.substr(pidEnd + 1, sourceEnd - pidEnd - 1);
    size_t lineEnd = text.find(' ', sourceEnd + 1);
    if (lineEnd == std::string::npos) return false;
    record->line = std::atoi(text.substr(sourceEnd + 1, lineEnd - sourceEnd - 1).c_str());
    // The message is all that remains, so it may hold blanks itself or be empty.
    record->message = text.substr(lineEnd + 1);
    return true;
}

}  // namespace

std::vector<LogRecord> ParseLogRecords(const std::string& logBytes) {
    std::vector<LogRecord> records;
    size_t start = 0;
    while (start < logBytes.size()) {
        size_t end = logBytes.find("\r\n", start);
        if (end == std::string::npos) {
            // A non-fatal failure: the records found before the unfinished tail are still
            // returned.
            ADD_FAILURE() << "log ends inside a record: " << logBytes.substr(start);
            break;
        }
        LogRecord record;
        std::string text = logBytes.substr(start, end - start);
        if (ParseRecord(text, &record)) {
            records.push_back(record);
        } else {
            ADD_FAILURE() << "not a record: " << text;
        }
        start = end + 2;
    }
    return records;
}

std::string DescribedRecord(const std::string& sourceFile, const std::string& message) {
    return sourceFile + " " + message;
}

std::vector<std::string> DescribeRecords(const std::vector<LogRecord>& records) {
    std::vector<std::string> described;
    for (const LogRecord& record : records) described.push_back(DescribedRecord(record.sourceFile, record.message));
    return described;
}

std::vector<LogRecord> RecordsOfProcess(const std::vector<LogRecord>& records, unsigned long processId) {
    std::vector<LogRecord> own;
    for (const LogRecord& record : records) {
        if (record.processId == processId) own.push_back(record);
    }
    return own;
}

// The filler line is 48 bytes. For size 100 two lines give 96, and four '#' go in before the last
// CRLF; below 48 there would be no line to lengthen.
std::string LogOfSize(size_t size) {
    std::string bytes;
    const std::string line = "2014/03/05 08:04:09.007 1 ..\\..\\src\\x 1 filler\r\n";
    while (bytes.size() + line.size() <= size) bytes += line;
    // The last line is lengthened to make up the size.
    bytes.insert(bytes.size() - 2, size - bytes.size(), '#');
    return bytes;
}

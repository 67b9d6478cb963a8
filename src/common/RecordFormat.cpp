/*
 * Builds a record in one string: stamp and process id, source name, line number, the message with
 * its control characters made visible, and CR LF last. The stamp check recognises the same layout
 * by its shape, so the two must change together.
 */
#include "RecordFormat.h"

#include <cctype>
#include <cstdio>

namespace {

// Control characters never stand as the second byte of a double-byte
// character, so bytes can be looked at one by one in any ANSI code page.
void AppendVisible(std::string& record, const std::string& text) {
    for (char character : text) {
        unsigned char byte = static_cast<unsigned char>(character);
        if (byte < 0x20 && byte != '\t') {
            record.push_back('^');
            record.push_back(static_cast<char>(byte + 0x40));
        } else {
            // A caret in the text is written as it stands, so "^J" in a record may be a line feed
            // or those two characters.
            record.push_back(character);
        }
    }
}

}  // namespace

std::string FormatRecord(const SYSTEMTIME& time, DWORD processId, const char* sourceFile, int line,
                         const std::string& message) {
    char stamp[64];
    // Even with each WORD at 65535 and a ten-digit process id this is 53 characters, so the length
    // returned never exceeds the buffer.
    int stampLength = std::snprintf(stamp, sizeof stamp, "%u/%02u/%02u %02u:%02u:%02u.%03u %lu ",
                                    unsigned{time.wYear}, unsigned{time.wMonth}, unsigned{time.wDay},
                                    unsigned{time.wHour}, unsigned{time.wMinute}, unsigned{time.wSecond},
                                    unsigned{time.wMilliseconds}, static_cast<unsigned long>(processId));
    char lineText[16];
    int lineLength = std::snprintf(lineText, sizeof lineText, " %d ", line);

    std::string record;
    record.reserve(stampLength + std::char_traits<char>::length(sourceFile) + lineLength + message.size() + 2);
    record.append(stamp, stampLength);
    record.append(sourceFile);
    record.append(lineText, lineLength);
    AppendVisible(record, message);
    record.append("\r\n");
    return record;
}

bool StartsWithRecordStamp(std::string_view text) {
    // '9' stands for a digit; every other character stands for itself.
    size_t yearDigits = 0;
    // The count stops at five, so a sixth digit meets the '/' of the pattern and fails.
    while (yearDigits < text.size() && yearDigits < 5 && std::isdigit(static_cast<unsigned char>(text[yearDigits]))) {
        ++yearDigits;
    }
    if (yearDigits < 4) return false;
    constexpr std::string_view kAfterTheYear = "/99/99 99:99:99.999";
    std::string_view rest = text.substr(yearDigits);
    if (rest.size() < kAfterTheYear.size()) return false;
    for (size_t index = 0; index < kAfterTheYear.size(); ++index) {
        bool digit = std::isdigit(static_cast<unsigned char>(rest[index])) != 0;
        // Digits are checked for their place, not their value: month 99 passes here, and
        // ParseStamp refuses it.
        if (kAfterTheYear[index] == '9' ? !digit : rest[index] != kAfterTheYear[index]) return false;
    }
    return true;
}

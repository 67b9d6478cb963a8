/*
 * Parses log_writer messages into tag and sequence number, then checks them in file order against
 * the latest number seen for each writer.
 */
#include "WriterRecords.h"

#include <gtest/gtest.h>

#include <cstdio>

WriterRecord ParseWriterRecord(const LogRecord& record) {
    WriterRecord parsed;
    char tag[64] = {};
    int consumed = 0;
    // sscanf does not count %n, so 2 means tag and number were both read; "writer=W1 seq=7 ..."
    // sets consumed to 16, where the padding starts.
    if (std::sscanf(record.message.c_str(), "writer=%63s seq=%d %n", tag, &parsed.sequence, &consumed) != 2 ||
        consumed == 0) {
        ADD_FAILURE() << "not a log_writer record: " << record.message;
        // The tag is still empty here, which makes CheckWritersConsecutive skip the record.
        return parsed;
    }
    // Padding only after the header: another record's bytes inside this one
    // would show here.
    std::string padding = record.message.substr(consumed);
    EXPECT_EQ(padding.find_first_not_of('.'), std::string::npos) << "record broken into: " << record.message;
    parsed.tag = tag;
    return parsed;
}

std::map<std::string, int> CheckWritersConsecutive(const std::vector<LogRecord>& records, int lastSequence,
                                                   const std::set<std::string>& endedEarly) {
    std::map<std::string, int> first;
    std::map<std::string, int> previous;
    for (const LogRecord& record : records) {
        WriterRecord parsed = ParseWriterRecord(record);
        if (parsed.tag.empty()) continue;
        auto seen = previous.find(parsed.tag);
        if (seen == previous.end()) {
            // Any starting number is accepted, since older records may be gone; after 5 and 6,
            // though, 8 fails.
            first[parsed.tag] = parsed.sequence;
        } else {
            EXPECT_EQ(parsed.sequence, seen->second + 1) << "writer " << parsed.tag << " lost or repeated a record";
        }
        // Moves on even after a mismatch, so one gap fails once.
        previous[parsed.tag] = parsed.sequence;
    }
    // A writer without records is neither checked here nor in the returned map.
    for (const auto& [tag, sequence] : previous) {
        if (endedEarly.count(tag) != 0) {
            EXPECT_LE(sequence, lastSequence) << "writer " << tag;
        } else {
            EXPECT_EQ(sequence, lastSequence) << "writer " << tag << " lost its last records";
        }
    }
    return first;
}

std::string WriterTag(int index) {
    std::string tag = "W";
    tag += std::to_string(index);
    return tag;
}

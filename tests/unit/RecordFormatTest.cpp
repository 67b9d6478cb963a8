#include "LogSizeLimit.h"
#include "LongestRecord.h"
#include "Messages.h"
#include "RecordFormat.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

SYSTEMTIME Time(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second, WORD millisecond) {
    SYSTEMTIME time = {};
    time.wYear = year;
    time.wMonth = month;
    time.wDay = day;
    time.wHour = hour;
    time.wMinute = minute;
    time.wSecond = second;
    time.wMilliseconds = millisecond;
    time.wDayOfWeek = 3;  // never written
    return time;
}

struct RecordCase {
    SYSTEMTIME time;
    DWORD processId;
    const char* source;
    int line;
    std::string message;
    std::string expected;
};

class RecordFormatTest : public ::testing::TestWithParam<RecordCase> {};

TEST_P(RecordFormatTest, FormatsEveryFieldExactly) {
    const RecordCase& c = GetParam();
    EXPECT_EQ(FormatRecord(c.time, c.processId, c.source, c.line, c.message), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Records, RecordFormatTest,
    ::testing::Values(
        RecordCase{Time(2014, 3, 5, 8, 4, 9, 7), 2468, "..\\..\\src\\qorgroups\\MQorGroups", 57,
                   "qor0101 Execution of the command ended. Return code=0",
                   "2014/03/05 08:04:09.007 2468 ..\\..\\src\\qorgroups\\MQorGroups 57 qor0101 Execution of the "
                   "command ended. Return code=0\r\n"},
        RecordCase{Time(2015, 1, 1, 0, 0, 0, 0), 4, "..\\..\\src\\common\\CQorCommon", 7, "x",
                   "2015/01/01 00:00:00.000 4 ..\\..\\src\\common\\CQorCommon 7 x\r\n"},
        // An empty message leaves the line number, one blank and the line end.
        RecordCase{Time(2026, 12, 31, 23, 59, 59, 999), 4294967295u, "s", -3, "",
                   "2026/12/31 23:59:59.999 4294967295 s -3 \r\n"},
        // A record is one line: line breaks and the other control characters
        // of a message are written in caret notation, a tab as it is.
        RecordCase{Time(999, 10, 10, 10, 10, 10, 10), 1, "s", 1, "first\r\nsecond\nthird",
                   "999/10/10 10:10:10.010 1 s 1 first^M^Jsecond^Jthird\r\n"},
        RecordCase{Time(2026, 1, 2, 3, 4, 5, 6), 7, "s", 8,
                   "Parameter=x\n2026/01/02 03:04:05.006 7 s 9 qor0101 Return code=0",
                   "2026/01/02 03:04:05.006 7 s 8 Parameter=x^J2026/01/02 03:04:05.006 7 s 9 qor0101 Return code=0\r\n"},
        RecordCase{Time(2026, 1, 2, 3, 4, 5, 6), 7, "s", 8, std::string("\x1b[2J\x01\x1f\t\x7f\x95\x5c", 10),
                   "2026/01/02 03:04:05.006 7 s 8 ^[[2J^A^_\t\x7f\x95\x5c\r\n"}));

// What begins as a record: its time stamp, whatever follows.
TEST(RecordStampTest, IsRecognisedAtTheStartOnly) {
    EXPECT_TRUE(StartsWithRecordStamp("2014/03/05 08:04:09.007"));
    EXPECT_TRUE(StartsWithRecordStamp("2014/03/05 08:04:09.007 2468 ..\\..\\src\\x 1 qor0101 Return code=1"));
    EXPECT_TRUE(StartsWithRecordStamp("30827/12/31 23:59:59.999 1 s 1 x"));
    // Cut inside the stamp: no stamp yet.
    EXPECT_FALSE(StartsWithRecordStamp("2014/03/05 08:04:09.00"));
    EXPECT_FALSE(StartsWithRecordStamp(""));
    EXPECT_FALSE(StartsWithRecordStamp("999/03/05 08:04:09.007 1 s 1 x"));
    EXPECT_FALSE(StartsWithRecordStamp("123456/03/05 08:04:09.007 1 s 1 x"));
    EXPECT_FALSE(StartsWithRecordStamp("2014-03-05 08:04:09.007 1 s 1 x"));
    EXPECT_FALSE(StartsWithRecordStamp("2014/03/05 08:04:09,007 1 s 1 x"));
    EXPECT_FALSE(StartsWithRecordStamp("2014/3/05 08:04:09.007 1 s 1 x"));
    EXPECT_FALSE(StartsWithRecordStamp(" 2014/03/05 08:04:09.007 1 s 1 x"));
    EXPECT_FALSE(StartsWithRecordStamp("Checked 2014/03/05 08:04:09.007"));
}

// The bound is the launch record at every field's widest: the latest year,
// the largest process id and line number, the longest source name, and a line
// of 8191 characters of three bytes each. Control characters take two.
TEST(LongestRecordTest, IsTheLaunchRecordAtItsWidest) {
    const SYSTEMTIME latest = Time(30827, 12, 31, 23, 59, 59, 999);
    std::string widest;
    for (size_t count = 0; count < kInterpreterLineLimit; ++count) widest += "\xe3\x81\x82";
    const std::string source = "..\\..\\src\\qorgroups\\MQorGroups";
    ASSERT_EQ(source.size(), kLongestSourceName);
    EXPECT_EQ(FormatRecord(latest, 4294967295u, source.c_str(), INT_MIN, Messages::CommandStartedText(widest)).size(),
              kLongestRecord);
    const std::string controls(kInterpreterLineLimit, '\x1b');
    EXPECT_LT(FormatRecord(latest, 4294967295u, source.c_str(), INT_MIN, Messages::CommandStartedText(controls)).size(),
              kLongestRecord);
}

TEST(LogSizeLimitTest, RotatesOnlyPastOneMebibyte) {
    EXPECT_FALSE(IsLogOverLimit(0, 0));
    EXPECT_FALSE(IsLogOverLimit(1048576, 0));
    EXPECT_TRUE(IsLogOverLimit(1048577, 0));
    EXPECT_TRUE(IsLogOverLimit(0, 1));
    EXPECT_TRUE(IsLogOverLimit(INVALID_FILE_SIZE, 0));
}

}  // namespace

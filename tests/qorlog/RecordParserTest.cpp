// The parser against the writer: every record FormatRecord writes reads back
// field by field, and lines no writer of ours leaves are told apart.
#include "LogText.h"
#include "RecordParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One record to write and read back. Source, line number and process id must come back unchanged,
// so they are input and expectation at once; the message has its own expectation because
// FormatRecord rewrites control characters.
struct RoundTripCase {
    const char* name;
    SYSTEMTIME time;
    DWORD processId;
    const char* source;
    int line;
    std::string message;
    std::string expectedMessage;  // as it stands in the log
};

class RecordRoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RecordRoundTripTest, ReadsBackEveryField) {
    const RoundTripCase& c = GetParam();
    std::string written = FormatRecord(c.time, c.processId, c.source, c.line, c.message);
    ParsedRecord record;
    ASSERT_TRUE(ParseRecord(written, &record)) << written;
    EXPECT_EQ(record.line, written);
    EXPECT_EQ(record.processId, c.processId);
    EXPECT_EQ(record.sourceFile, c.source);
    EXPECT_EQ(record.sourceLine, c.line);
    EXPECT_EQ(record.message, c.expectedMessage);
    // Compared member by member because SYSTEMTIME has no equality operator; wDayOfWeek is left
    // out, as the line's text carries no weekday.
    EXPECT_EQ(record.time.wYear, c.time.wYear);
    EXPECT_EQ(record.time.wMonth, c.time.wMonth);
    EXPECT_EQ(record.time.wDay, c.time.wDay);
    EXPECT_EQ(record.time.wHour, c.time.wHour);
    EXPECT_EQ(record.time.wMinute, c.time.wMinute);
    EXPECT_EQ(record.time.wSecond, c.time.wSecond);
    EXPECT_EQ(record.time.wMilliseconds, c.time.wMilliseconds);
    // The stamp must be the leading bytes of the line. Its length is taken from the stamp because
    // the date's width varies: 2026/12/13 has ten characters, 30827/12/13 eleven.
    EXPECT_EQ(record.stamp, written.substr(0, record.stamp.size()));
}

// Hour, minute, second and millisecond are at their highest values. Only wYear is replaced, so
// month and day stay as At sets them.
SYSTEMTIME Year(WORD year) {
    SYSTEMTIME time = At(23, 59, 59, 999);
    time.wYear = year;
    return time;
}

// The numbers sit on the limits of their types: 4294967295 is the largest DWORD, 2147483647 and
// -2147483647 - 1 are the ends of int. Caret notation adds 0x40 to the control byte: CR 0x0D
// becomes ^M and ESC 0x1B becomes ^[, so ESC followed by [31m reads ^[[31m. A tab passes
// unchanged.
INSTANTIATE_TEST_SUITE_P(
    Records, RecordRoundTripTest,
    ::testing::Values(
        RoundTripCase{"start", At(1, 2, 3, 4), 1234, kGroupsSource, 61, "qor0100 Execution of the command started. Parameter=qorgroups query ",
                      "qor0100 Execution of the command started. Parameter=qorgroups query "},
        RoundTripCase{"fiveDigitYear", Year(30827), 4294967295u, kGroupsSource, 2147483647, "x", "x"},
        RoundTripCase{"negativeLine", Year(2026), 0, kLookupSourceName, -2147483647 - 1, "qor0011 An unexpected error occurred.",
                      "qor0011 An unexpected error occurred."},
        RoundTripCase{"emptyMessage", Year(2026), 7, kProbeSource, 0, "", ""},
        RoundTripCase{"tab", Year(2026), 7, kProbeSource, 1, "a\tb", "a\tb"},
        // Control characters stand in caret notation, so the record stays one line.
        RoundTripCase{"controlCharacters", Year(2026), 7, kProbeSource, 1, "a\r\nb\x1b[31m\x01", "a^M^Jb^[[31m^A"},
        // Code page 932: the second byte of these characters is 0x5C, the
        // backslash, or 0x7C; a multibyte text passes as its bytes.
        RoundTripCase{"codePage932", Year(2026), 9, kGroupsSource, 5, "qorgroups add -g \x95\x5C\x83\x7C\x8E\x9A ",
                      "qorgroups add -g \x95\x5C\x83\x7C\x8E\x9A "}),
    [](const ::testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

struct ForeignCase {
    const char* name;
    std::string line;
};

class ForeignLineTest : public ::testing::TestWithParam<ForeignCase> {};

TEST_P(ForeignLineTest, IsNoRecord) {
    ParsedRecord record;
    EXPECT_FALSE(ParseRecord(GetParam().line, &record));
}

const std::string kGood = "2026/12/13 01:02:03.004 1234 ..\\..\\src\\qorgroups\\MQorGroups 61 qor0101 x\r\n";

INSTANTIATE_TEST_SUITE_P(
    Lines, ForeignLineTest,
    ::testing::Values(ForeignCase{"noLineEnd", kGood.substr(0, kGood.size() - 2)},
                      ForeignCase{"lineFeedOnly", kGood.substr(0, kGood.size() - 2) + "\n"},
                      ForeignCase{"carriageReturnInside", "2026/12/13 01:02:03.004 1234 src 61 a\rb\r\n"},
                      ForeignCase{"escapeInside", "2026/12/13 01:02:03.004 1234 src 61 a\x1b[2Jb\r\n"},
                      ForeignCase{"nulInside", std::string("2026/12/13 01:02:03.004 1234 src 61 a\0b\r\n", 42)},
                      ForeignCase{"monthThirteen", "2026/13/13 01:02:03.004 1234 src 61 m\r\n"},
                      ForeignCase{"dayZero", "2026/12/00 01:02:03.004 1234 src 61 m\r\n"},
                      ForeignCase{"hour24", "2026/12/13 24:02:03.004 1234 src 61 m\r\n"},
                      ForeignCase{"threeDigitYear", "206/12/13 01:02:03.004 1234 src 61 m\r\n"},
                      ForeignCase{"yearPastTheLast", "30828/12/13 01:02:03.004 1234 src 61 m\r\n"},
                      ForeignCase{"yearWithFill", "02026/12/13 01:02:03.004 1234 src 61 m\r\n"},
                      ForeignCase{"pidLeadingZero", "2026/12/13 01:02:03.004 01234 src 61 m\r\n"},
                      ForeignCase{"pidTooLarge", "2026/12/13 01:02:03.004 4294967296 src 61 m\r\n"},
                      ForeignCase{"pidSigned", "2026/12/13 01:02:03.004 -1 src 61 m\r\n"},
                      ForeignCase{"lineTooLarge", "2026/12/13 01:02:03.004 1 src 2147483648 m\r\n"},
                      ForeignCase{"lineMinusZero", "2026/12/13 01:02:03.004 1 src -0 m\r\n"},
                      ForeignCase{"noSource", "2026/12/13 01:02:03.004 1  61 m\r\n"},
                      ForeignCase{"noMessageBlank", "2026/12/13 01:02:03.004 1 src 61\r\n"},
                      ForeignCase{"twoBlanks", "2026/12/13  01:02:03.004 1 src 61 m\r\n"},
                      ForeignCase{"someoneElsesLog", "[INFO] 2026-12-13 backup finished\r\n"},
                      ForeignCase{"empty", "\r\n"}),
    [](const ::testing::TestParamInfo<ForeignCase>& info) { return std::string(info.param.name); });

struct Piece {
    LogLineKind kind;
    size_t lineNumber;
    std::string text;
};

// Collects what ForEachLogLine hands to its callback, in the order of the calls. Each text is
// copied into its own string, so the pieces can be compared after the walk.
std::vector<Piece> Pieces(const std::string& bytes) {
    std::vector<Piece> pieces;
    ForEachLogLine(bytes, [&](const LogLine& line) {
        pieces.push_back(Piece{line.kind, line.lineNumber, std::string(line.text)});
    });
    return pieces;
}

void ExpectPieces(const std::string& bytes, const std::vector<Piece>& expected) {
    std::vector<Piece> pieces = Pieces(bytes);
    // The loop indexes both vectors by the same number, so unequal sizes must stop here.
    ASSERT_EQ(pieces.size(), expected.size());
    std::string joined;
    for (size_t index = 0; index < pieces.size(); ++index) {
        EXPECT_EQ(pieces[index].kind, expected[index].kind) << index;
        EXPECT_EQ(pieces[index].lineNumber, expected[index].lineNumber) << index;
        EXPECT_EQ(pieces[index].text, expected[index].text) << index;
        joined += pieces[index].text;
    }
    EXPECT_EQ(joined, bytes) << "every byte belongs to one piece";
}

const std::string kFirst = Started(At(1, 0, 0), 10, "qorgroups query ");
const std::string kSecond = Ended(At(1, 0, 1), 10, 0);

TEST(LogLinesTest, SplitsWholeRecordsAndForeignLines) {
    // A foreign line takes a line number like any other, so the record after it is number 3, and
    // its CR LF belongs to its text.
    ExpectPieces(kFirst + "note of the night shift\r\n" + kSecond,
                 {{LogLineKind::Record, 1, kFirst},
                  {LogLineKind::NotOurs, 2, "note of the night shift\r\n"},
                  {LogLineKind::Record, 3, kSecond}});
}

TEST(LogLinesTest, TornLastRecordIsTornTail) {
    std::string torn = kSecond.substr(0, kSecond.size() - 3);  // "Return code=0" cut after "code="
    ExpectPieces(kFirst + torn, {{LogLineKind::Record, 1, kFirst}, {LogLineKind::TornTail, 2, torn}});
}

TEST(LogLinesTest, ForeignLastLineWithoutEndIsNotOurs) {
    // A missing line end alone does not make a TornTail: the text also has to look like the
    // beginning of a record.
    ExpectPieces(kFirst + "appended by hand", {{LogLineKind::Record, 1, kFirst}, {LogLineKind::NotOurs, 2, "appended by hand"}});
}

TEST(LogLinesTest, ZeroFilledTailIsNotOurs) {
    std::string zeros(300, '\0');
    ExpectPieces(kFirst + zeros, {{LogLineKind::Record, 1, kFirst}, {LogLineKind::NotOurs, 2, zeros}});
}

// A power cut lost the bytes of a record and of its line end, but the next
// record's bytes were stored: that record is read as written.
TEST(LogLinesTest, RecordAfterZerosOnTheSameLineIsRead) {
    // No line feed stands between the zeros and kSecond, so both pieces carry line number 2.
    std::string zeros(70, '\0');
    ExpectPieces(kFirst + zeros + kSecond,
                 {{LogLineKind::Record, 1, kFirst}, {LogLineKind::NotOurs, 2, zeros}, {LogLineKind::Record, 2, kSecond}});
    // Date, time, process id and their blanks take 27 bytes, so the cut keeps little more than
    // those. It is NotOurs, not TornTail, since other bytes follow it, and it forms one piece with
    // its zeros.
    std::string cut = kSecond.substr(0, 30);
    ExpectPieces(cut + zeros + kSecond, {{LogLineKind::NotOurs, 1, cut + zeros}, {LogLineKind::Record, 1, kSecond}});
}

TEST(LogLinesTest, OneZeroDoesNotSplitALine) {
    // The length 2 keeps the NUL, where a plain C string would end. The 70 zeros above split a
    // line, a single one does not, so the complete record behind it stays part of a foreign line.
    std::string line = std::string("a\0", 2) + kSecond;
    ExpectPieces(line, {{LogLineKind::NotOurs, 1, line}});
}

}  // namespace

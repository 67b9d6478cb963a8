// What a power cut leaves of records that were appended but not yet stored:
// the log's new end survives, their bytes may not, so zeros stand where they
// were, at the log's end or before a record whose bytes were stored. The
// first record after the log is opened mends them: zeros at the end go, a
// record after zeros starts a line of its own, and nothing of anyone else's
// goes.
#include "Files.h"
#include "InProcessLogTest.h"

#include <gtest/gtest.h>

namespace {

std::string Zeros(size_t count) { return std::string(count, '\0'); }

const std::string kWhole = LogOfSize(5000);
const std::string kStored = "2014/03/05 08:04:09.007 1 ..\\..\\src\\x 1 stored after the zeros\r\n";
const std::string kSomeonesLine = "Checked by the administrator";
const std::string kTorn = "2014/03/05 08:04:09.007 1 ..\\..\\src\\x 1 qor0101 Execution of the command ended.";

// Records stored after the zeros, `size` bytes of them at least: the zeros
// then lie that far before the log's end. The first record after the log is
// opened looks back over its last 4 KiB for them; a cut that lost a record
// can be followed by many stored ones (launch records are long).
std::string StoredRecords(size_t size) {
    std::string records;
    for (int number = 1; records.size() < size; ++number) {
        records += "2014/03/05 08:04:09.007 1 ..\\..\\src\\x 1 stored after the zeros, record " +
                   std::to_string(number) + "\r\n";
    }
    return records;
}

// A KiB, and nearly the whole look-back, of records after the zeros.
const std::string kStoredKiB = StoredRecords(1024);
const std::string kStoredNearlyLookBack = StoredRecords(3900);

struct ZerosCase {
    const char* name;
    std::string before;   // the log as the cut left it
    std::string mended;   // the log before the new record
};

void PrintTo(const ZerosCase& row, std::ostream* out) { *out << row.name; }

class PowerCutTailTest : public InProcessLogTest, public ::testing::WithParamInterface<ZerosCase> {};

TEST_P(PowerCutTailTest, TheNextRecordMendsWhatACutLeft) {
    WriteFileBytes(LogPath(), GetParam().before);

    WriteRecord("after the cut");

    const std::string log = ReadLog();
    const std::string& mended = GetParam().mended;
    ASSERT_GT(log.size(), mended.size());
    EXPECT_TRUE(log.compare(0, mended.size(), mended) == 0)
        << "the log's first " << mended.size() << " bytes are not as mended";
    std::vector<LogRecord> appended = ParseLogRecords(log.substr(mended.size()));
    ASSERT_EQ(appended.size(), 1u);
    EXPECT_EQ(appended[0].message, "after the cut");
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, PowerCutTailTest,
    ::testing::Values(
        ZerosCase{"AWholeLogIsLeftAlone", kWhole, kWhole},
        ZerosCase{"ZerosAtTheEndGo", kWhole + Zeros(97), kWhole},
        ZerosCase{"ZerosLongerThanTheLookBackGo", kWhole + Zeros(10000), kWhole},
        ZerosCase{"OnlyZerosGo", Zeros(300), ""},
        ZerosCase{"ZerosAfterARecordCutShortGoWithIt", kWhole + kTorn + Zeros(50), kWhole},
        ZerosCase{"ZerosAfterSomeonesLineGoAndTheLineIsEnded", kWhole + kSomeonesLine + Zeros(99), kWhole + kSomeonesLine + "\r\n"},
        // A single NUL can end someone's UTF-16 text: it stays.
        ZerosCase{"ASingleNulAtTheEndStays", kWhole + std::string("n\0o\0t\0e\0", 8),
                  kWhole + std::string("n\0o\0t\0e\0", 8) + "\r\n"},
        ZerosCase{"AStoredRecordAfterZerosStartsItsOwnLine", kWhole + Zeros(60) + kStored,
                  kWhole + Zeros(58) + "\r\n" + kStored},
        ZerosCase{"AStoredRecordAfterALostLineEndMakesTheLineWholeAgain", kWhole + kSomeonesLine + Zeros(2) + kStored,
                  kWhole + kSomeonesLine + "\r\n" + kStored},
        ZerosCase{"AStoredRecordAfterSomeonesLineAndZeros", kWhole + kSomeonesLine + Zeros(62) + kStored,
                  kWhole + kSomeonesLine + "\r\n" + Zeros(58) + "\r\n" + kStored},
        ZerosCase{"ARecordAKiBBeforeTheEndStartsItsOwnLine", kWhole + Zeros(60) + kStoredKiB,
                  kWhole + Zeros(58) + "\r\n" + kStoredKiB},
        ZerosCase{"ARecordNearlyTheLookBackBeforeTheEndStartsItsOwnLine", kWhole + Zeros(60) + kStoredNearlyLookBack,
                  kWhole + Zeros(58) + "\r\n" + kStoredNearlyLookBack},
        ZerosCase{"SomeonesLineNearlyTheLookBackBeforeTheEndIsEnded",
                  kWhole + kSomeonesLine + Zeros(62) + kStoredNearlyLookBack,
                  kWhole + kSomeonesLine + "\r\n" + Zeros(58) + "\r\n" + kStoredNearlyLookBack},
        // Zeros that begin before the look-back and end within it: the part
        // seen is mended as a whole run is.
        ZerosCase{"ZerosReachingBackPastTheLookBack", kWhole + Zeros(400) + kStoredNearlyLookBack,
                  kWhole + Zeros(398) + "\r\n" + kStoredNearlyLookBack},
        ZerosCase{"ZerosMendedBeforeStayMended", kWhole + Zeros(58) + "\r\n" + kStored,
                  kWhole + Zeros(58) + "\r\n" + kStored},
        // Zeros before someone else's text are no place of a record of ours.
        ZerosCase{"ZerosBeforeSomeonesTextStay", kWhole + Zeros(10) + kSomeonesLine + "\r\n",
                  kWhole + Zeros(10) + kSomeonesLine + "\r\n"}),
    [](const ::testing::TestParamInfo<ZerosCase>& info) { return std::string(info.param.name); });

}  // namespace

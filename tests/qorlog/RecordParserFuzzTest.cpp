// The record parser fed arbitrary bytes: whole records, records cut and
// spliced, zeros, line ends and random bytes, from a fixed seed. It must
// neither crash nor hang; every byte belongs to exactly one piece; each piece
// is a record or not ours; a record is exactly what FormatRecord writes from
// the fields read back; and whatever records come, they make runs that list.
#include "Messages.h"
#include "RecordFormat.h"
#include "RecordParser.h"
#include "RunAssembly.h"
#include "RunListing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

namespace {

// Bytes as C escapes, so that a failure shows what the parser was given.
std::string Visible(std::string_view bytes) {
    std::string text;
    for (char character : bytes) {
        // Where char is signed, a byte such as 0x95 would be negative and print as FFFFFF95. The
        // backslash is escaped too, as \x5C, so the text reads back only one way.
        unsigned char byte = static_cast<unsigned char>(character);
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            text.push_back(character);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            text += escaped;
        }
    }
    return text;
}

// Every choice is drawn from the one engine, so the inputs follow from the seed and the order of
// draws: adding or moving a draw changes all inputs after it.
class Generator {
public:
    explicit Generator(unsigned seed) : random_(seed) {}

    std::string Bytes() {
        std::string bytes;
        // 0 to 11 parts, so the input can be empty. Parts are joined with nothing between them: a
        // cut record runs straight into whatever follows.
        int parts = Below(12);
        for (int part = 0; part < parts; ++part) {
            switch (Below(8)) {
                case 0:
                case 1:
                case 2:
                    bytes += WholeRecord();
                    break;
                case 3:
                    bytes += WholeRecord().substr(0, Below(80));
                    break;
                case 4:
                    bytes.append(1 + Below(40), '\0');
                    break;
                case 5:
                    bytes += Below(2) == 0 ? "\r\n" : "\n";
                    break;
                case 6:
                    bytes += RandomBytes(Below(60));
                    break;
                default: {
                    std::string record = WholeRecord();
                    // Below needs a bound of at least 1, hence the check for an empty record. The
                    // new byte can equal the old one, which leaves the record whole.
                    if (!record.empty()) record[Below(static_cast<int>(record.size()))] = Byte();
                    bytes += record;
                }
            }
        }
        return bytes;
    }

private:
    // The distribution includes both ends, so Below(3) gives 0, 1 or 2.
    int Below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random_); }
    char Byte() { return static_cast<char>(Below(256)); }

    std::string RandomBytes(int count) {
        std::string bytes;
        for (int index = 0; index < count; ++index) bytes.push_back(Byte());
        return bytes;
    }

    std::string WholeRecord() {
        SYSTEMTIME time = {};
        // The ranges go past the calendar on purpose of coverage: month 0 to 13, day 0 to 32, hour
        // 0 to 24, and years of one to five digits.
        time.wYear = static_cast<WORD>(Below(2) == 0 ? 2026 : Below(40000));
        time.wMonth = static_cast<WORD>(Below(14));
        time.wDay = static_cast<WORD>(Below(33));
        time.wHour = static_cast<WORD>(Below(25));
        time.wMinute = static_cast<WORD>(Below(61));
        time.wSecond = static_cast<WORD>(Below(61));
        time.wMilliseconds = static_cast<WORD>(Below(1000));
        DWORD processId = static_cast<DWORD>(random_());
        const char* sources[] = {"..\\..\\src\\qorgroups\\MQorGroups", "..\\..\\src\\common\\CQorCommon", "s"};
        std::string message;
        switch (Below(4)) {
            case 0:
                message = Messages::CommandStartedText(RandomBytes(Below(30)));
                break;
            case 1:
                // The draw has 32 bits, so the cast gives negative exit codes as well; the source
                // line below is drawn the same way.
                message = Messages::CommandEndedText(static_cast<int>(random_()));
                break;
            case 2:
                message = Messages::kArgumentsIncorrect;
                break;
            default:
                message = RandomBytes(Below(50));
        }
        return FormatRecord(time, processId, sources[Below(3)], static_cast<int>(random_()), message);
    }

    std::mt19937 random_;
};

TEST(RecordParserFuzzTest, EveryPieceIsARecordOrNotOurs) {
    Generator generator(20261213);
    for (int round = 0; round < 20000; ++round) {
        const std::string bytes = generator.Bytes();
        std::string joined;
        size_t lastLine = 1;
        // An ASSERT inside the lambda would leave only the lambda, so the callback notes the
        // failure here and the test body asserts on it. A later failure in the round overwrites an
        // earlier one.
        std::string failed;
        RunAssembler assembler;
        ForEachLogLine(bytes, [&](const LogLine& line) {
            joined.append(line.text);
            // An empty piece would not show in the joined text, so it is refused here. Equal line
            // numbers pass; only a falling one fails.
            if (line.text.empty() || line.lineNumber < lastLine) failed = "pieces out of order";
            lastLine = line.lineNumber;
            if (line.kind == LogLineKind::Record) {
                const ParsedRecord& record = line.record;
                std::string again = FormatRecord(record.time, record.processId, std::string(record.sourceFile).c_str(),
                                                 record.sourceLine, std::string(record.message));
                if (again != line.text) failed = "record not as written: " + Visible(line.text) + " read as " + Visible(again);
                assembler.Add(record);
            } else if (line.kind == LogLineKind::TornTail) {
                // This compares addresses, so it relies on line.text pointing into bytes rather
                // than into a copy.
                if (line.text.data() + line.text.size() != bytes.data() + bytes.size()) failed = "torn tail not last";
            }
        });
        ASSERT_EQ(failed, "") << "round " << round;
        ASSERT_EQ(joined, bytes) << "round " << round;
        // A fixed state keeps the listing independent of the processes running on the machine. A
        // line end inside a listed run would split it in two.
        for (const ::Run& run : assembler.Finish()) {
            std::string listed = RunLine(run, ProcessState::Gone);
            ASSERT_EQ(listed.find_first_of("\r\n"), std::string::npos) << "round " << round << ": " << Visible(listed);
        }
    }
}

}  // namespace

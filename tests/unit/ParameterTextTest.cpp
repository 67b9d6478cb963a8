#include "ParameterText.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

std::string ParameterTextOf(std::vector<std::string> arguments, UINT codePage = 1252) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    return BuildParameterText(static_cast<int>(argv.size()), argv.data(), codePage);
}

std::string Repeated(const std::string& text, size_t times) {
    std::string repeated;
    for (size_t count = 0; count < times; ++count) repeated += text;
    return repeated;
}

TEST(ParameterTextTest, EachArgumentIsFollowedByOneBlank) {
    EXPECT_EQ(ParameterTextOf({"qorgroups", "query"}), "qorgroups query ");
    EXPECT_EQ(ParameterTextOf({"qorgroups"}), "qorgroups ");
    EXPECT_EQ(ParameterTextOf({"q", "", "a b"}), "q  a b ");
}

TEST(ParameterTextTest, IsCutToItsFirst1800Characters) {
    // 1799 characters and the blank: exactly at the limit, kept whole.
    EXPECT_EQ(ParameterTextOf({std::string(1799, 'a')}), std::string(1799, 'a') + " ");
    // One more: the trailing blank is what is cut.
    EXPECT_EQ(ParameterTextOf({std::string(1800, 'a')}), std::string(1800, 'a'));
    std::string cut = ParameterTextOf({"qorgroups", "add", "-g", std::string(3000, 'n')});
    EXPECT_EQ(cut, ("qorgroups add -g " + std::string(3000, 'n')).substr(0, 1800));
}

// In a double-byte code page the text is cut at a character boundary: a
// character whose second byte would be the 1801st byte goes whole.
struct CutCase {
    const char* name;
    UINT codePage;
    std::string argument;  // after "q"; with its blanks, the text is 2 + its size
    size_t kept;           // bytes of the text
};

void PrintTo(const CutCase& cutCase, std::ostream* out) { *out << cutCase.name; }

class CharacterBoundaryTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(CharacterBoundaryTest, IsWhereTheTextIsCut) {
    const std::string whole = "q " + GetParam().argument + " ";
    EXPECT_EQ(ParameterTextOf({"q", GetParam().argument}, GetParam().codePage), whole.substr(0, GetParam().kept));
}

INSTANTIATE_TEST_SUITE_P(
    CodePages, CharacterBoundaryTest,
    ::testing::Values(
        // Bytes 1799 and 1800 are one character: it goes whole.
        CutCase{"Cp932LeadByteAtTheLastByte", 932, std::string(1797, 'a') + "\x95\x5c" + "b", 1799},
        CutCase{"Cp932CharacterEndsAtTheLastByte", 932, std::string(1796, 'a') + "\x95\x5c" + "b", 1800},
        CutCase{"Cp932OnlyDoubleByteCharacters", 932, Repeated("\x83\x5c", 1000), 1800},
        CutCase{"Cp932OnlyDoubleByteCharactersFromAnOddStart", 932, "x" + Repeated("\x83\x5c", 1000), 1799},
        // A half-width katakana is one byte of its own.
        CutCase{"Cp932HalfWidthKatakana", 932, std::string(1797, 'a') + "\xb1\xb1", 1800},
        CutCase{"Cp936LeadByteAtTheLastByte", 936, std::string(1797, 'a') + "\x81\x5c", 1799},
        CutCase{"Cp949LeadByteAtTheLastByte", 949, std::string(1797, 'a') + "\xb0\xa1", 1799},
        CutCase{"Cp950LeadByteAtTheLastByte", 950, std::string(1797, 'a') + "\xa5\x5c", 1799},
        // No lead bytes in a single-byte code page.
        CutCase{"Cp1252HighBytes", 1252, std::string(1797, 'a') + "\x95\x5c", 1800}),
    [](const ::testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

}  // namespace

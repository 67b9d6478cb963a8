#include "ExactArguments.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// A command line converts exactly when every character has its own
// counterpart in the code page: no "?" and no best-fit look-alike.
struct ConversionCase {
    const char* name;
    std::wstring text;
    UINT codePage;
    bool exact;
};

void PrintTo(const ConversionCase& conversionCase, std::ostream* out) { *out << conversionCase.name; }

class ConvertsExactlyTest : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(ConvertsExactlyTest, RefusesLookAlikesAndReplacements) {
    EXPECT_EQ(ConvertsExactly(GetParam().text, GetParam().codePage), GetParam().exact);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ConvertsExactlyTest,
    ::testing::Values(
        ConversionCase{"Empty", L"", 1252, true},
        ConversionCase{"Ascii", L"qorgroups.exe add -g \"GRP 1\"", 1252, true},
        ConversionCase{"LatinInCp1252", L"qorgroups add -g Gr\u00fcppe", 1252, true},
        // Best fit would make these O, ", % and a.
        ConversionCase{"OmegaInCp1252", L"qorgroups add -g \u03a91", 1252, false},
        ConversionCase{"FullwidthQuoteInCp1252", L"qorprobe a\uff02b", 1252, false},
        ConversionCase{"FullwidthPercentInCp1252", L"qorprobe \uff05PATH\uff05", 1252, false},
        ConversionCase{"FullwidthLetterInCp1252", L"qorgroups \uff51uery", 1252, false},
        // No counterpart at all: it would arrive as "?".
        ConversionCase{"KatakanaInCp1252", L"qorprobe \u30bd", 1252, false},
        ConversionCase{"KatakanaInCp932", L"qorprobe \u30bd\u8868", 932, true},
        // The fullwidth quotation mark is a character of 932 itself.
        ConversionCase{"FullwidthQuoteInCp932", L"qorprobe \uff02", 932, true},
        ConversionCase{"LatinInCp932", L"qorprobe \u00e9", 932, false},
        ConversionCase{"HangulInCp949", L"qorprobe \uac00", 949, true},
        ConversionCase{"HangulInCp936", L"qorprobe \uac00", 936, false},
        ConversionCase{"AnythingInUtf8", L"qorprobe \u03a9\uff02\u30bd", CP_UTF8, true},
        ConversionCase{"LoneSurrogateInUtf8", L"qorprobe \xd800", CP_UTF8, false}),
    [](const ::testing::TestParamInfo<ConversionCase>& info) { return std::string(info.param.name); });

}  // namespace

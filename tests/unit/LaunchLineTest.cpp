#include "CommandInterpreter.h"
#include "LaunchLine.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct QuoteCase {
    std::string value;
    std::string quoted;
};

class QuoteArgumentTest : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(QuoteArgumentTest, FollowsTheWindowsArgumentRules) {
    EXPECT_EQ(QuoteArgument(GetParam().value, 1252), GetParam().quoted);
}

INSTANTIATE_TEST_SUITE_P(
    Values, QuoteArgumentTest,
    ::testing::Values(QuoteCase{"", "\"\""}, QuoteCase{"GRP1", "\"GRP1\""}, QuoteCase{"a b", "\"a b\""},
                      // Backslashes stand as they are unless a quote follows them.
                      QuoteCase{"C:\\Module", "\"C:\\Module\""}, QuoteCase{"a\\\\b", "\"a\\\\b\""},
                      // A trailing run is doubled, since the closing quote follows it.
                      QuoteCase{"C:\\Module\\", "\"C:\\Module\\\\\""},
                      QuoteCase{"C:\\Module\\\\", "\"C:\\Module\\\\\\\\\""},
                      // An inner quote is escaped, with the backslashes before it doubled.
                      QuoteCase{"a\"b", "\"a\\\"b\""}, QuoteCase{"a\\\"b", "\"a\\\\\\\"b\""}));

TEST(CanPassThroughInterpreterTest, RefusesWhatTheInterpreterWouldChange) {
    for (const char* safe : {"", "GRP1", "a b", "x\\", "&|<>^()!", "192.0.2.1"}) {
        EXPECT_TRUE(CanPassThroughInterpreter(safe, 1252)) << safe;
    }
    for (const char* unsafe : {"a\"b", "%PATH%", "a%", "a\rb", "a\nb", "\""}) {
        EXPECT_FALSE(CanPassThroughInterpreter(unsafe, 1252)) << unsafe;
    }
}

TEST(BuildLaunchLineTest, JoinsClassPathPropertyClassAndArguments) {
    LaunchLine line{"C:\\A\\SrmAdapter.jar", "-Dp=\"v\"", "pkg.Class", {"one", "", "C:\\D\\"}};
    EXPECT_EQ(BuildLaunchLine(line), "java.exe -cp \"C:\\A\\SrmAdapter.jar\" -Dp=\"v\" pkg.Class \"one\" \"\" \"C:\\D\\\\\"");
    line.systemProperty.clear();
    EXPECT_EQ(BuildLaunchLine(line), "java.exe -cp \"C:\\A\\SrmAdapter.jar\" pkg.Class \"one\" \"\" \"C:\\D\\\\\"");
}

// In the double-byte code pages a character's second byte may be 0x5C: it is
// no backslash and is never doubled, while a real backslash after it is.
// The lead-byte ranges differ: 0xA5 leads a character in 950 but is a
// character of its own (halfwidth katakana) in 932.
struct CodePageQuoteCase {
    const char* name;
    UINT codePage;
    std::string value;
    std::string quoted;
};

void PrintTo(const CodePageQuoteCase& quoteCase, std::ostream* out) { *out << quoteCase.name; }

class CodePageQuoteTest : public ::testing::TestWithParam<CodePageQuoteCase> {};

TEST_P(CodePageQuoteTest, WalksCharactersOfTheCodePage) {
    EXPECT_EQ(QuoteArgument(GetParam().value, GetParam().codePage), GetParam().quoted);
}

INSTANTIATE_TEST_SUITE_P(
    CodePages, CodePageQuoteTest,
    ::testing::Values(
        CodePageQuoteCase{"Cp932TrailByteAtTheEnd", 932, "\x95\x5c", "\"\x95\x5c\""},
        CodePageQuoteCase{"Cp932TrailByteThenBackslash", 932, "\x83\x5c\\", "\"\x83\x5c\\\\\""},
        CodePageQuoteCase{"Cp932TrailByteBeforeQuote", 932, "\x95\x5c\"", "\"\x95\x5c\\\"\""},
        CodePageQuoteCase{"Cp932SingleByteKatakanaThenBackslash", 932, "\xa5\x5c", "\"\xa5\\\\\""},
        CodePageQuoteCase{"Cp936TrailByteAtTheEnd", 936, "\x81\x5c", "\"\x81\x5c\""},
        CodePageQuoteCase{"Cp949CharacterThenBackslash", 949, "\xb0\xa1\\", "\"\xb0\xa1\\\\\""},
        CodePageQuoteCase{"Cp950TrailByteAtTheEnd", 950, "\xa5\x5c", "\"\xa5\x5c\""},
        CodePageQuoteCase{"Cp950TrailByteThenBackslash", 950, "C:\\\xb3\x5c\\", "\"C:\\\xb3\x5c\\\\\""},
        // In a single-byte code page the same bytes are two characters.
        CodePageQuoteCase{"Cp1252BulletThenBackslash", 1252, "\x95\x5c", "\"\x95\\\\\""}),
    [](const ::testing::TestParamInfo<CodePageQuoteCase>& info) { return std::string(info.param.name); });

struct PassCase {
    const char* name;
    UINT codePage;
    std::string value;
    bool passes;
};

void PrintTo(const PassCase& passCase, std::ostream* out) { *out << passCase.name; }

class CodePagePassTest : public ::testing::TestWithParam<PassCase> {};

TEST_P(CodePagePassTest, LooksAtWholeCharacters) {
    EXPECT_EQ(CanPassThroughInterpreter(GetParam().value, GetParam().codePage), GetParam().passes);
}

INSTANTIATE_TEST_SUITE_P(
    CodePages, CodePagePassTest,
    ::testing::Values(
        PassCase{"Cp932TrailByteBackslash", 932, "\x95\x5c", true},
        PassCase{"Cp932Word", 932, "\x83\x5c\x83\x74\x83\x67", true},
        PassCase{"Cp932PercentAfterCharacter", 932, "\x95\x5c%", false},
        // A lead byte at the end would take the closing quote as its second byte.
        PassCase{"Cp932LoneLeadByteAtTheEnd", 932, "GRP\x95", false},
        PassCase{"Cp932LeadByteBeforeQuote", 932, "\x95\"", false},
        PassCase{"Cp936TrailByteBackslash", 936, "\x81\x5c", true},
        // 0x5C is no second byte in 949: the pair is no character there.
        PassCase{"Cp949NoSuchCharacter", 949, "\x81\x5c", false},
        PassCase{"Cp949Character", 949, "\xb0\xa1", true},
        PassCase{"Cp950TrailByteBackslash", 950, "\xa5\x5c", true},
        PassCase{"Cp950LoneLeadByteAtTheEnd", 950, "\xa5", false},
        PassCase{"Cp1252HighByte", 1252, "\x95", true}),
    [](const ::testing::TestParamInfo<PassCase>& info) { return std::string(info.param.name); });

// The interpreter runs lines of up to 8191 characters whole: characters of
// the code page, not bytes.
TEST(FitsInterpreterLimitTest, CountsCharacters) {
    EXPECT_TRUE(FitsInterpreterLimit(std::string(8191, 'a'), 1252));
    EXPECT_FALSE(FitsInterpreterLimit(std::string(8192, 'a'), 1252));
    std::string doubleByte;
    for (int count = 0; count < 8191; ++count) doubleByte += "\x95\x5c";
    EXPECT_TRUE(FitsInterpreterLimit(doubleByte, 932));
    EXPECT_FALSE(FitsInterpreterLimit(doubleByte + "a", 932));
    EXPECT_FALSE(FitsInterpreterLimit(doubleByte, 1252));
}

TEST(InterpreterCommandLineTest, SwitchesOffAutoRunAndDelayedExpansion) {
    EXPECT_EQ(InterpreterCommandLine("C:\\windows\\system32\\cmd.exe", "java.exe -cp \"x\""),
              "\"C:\\windows\\system32\\cmd.exe\" /d /v:off /c java.exe -cp \"x\"");
    EXPECT_EQ(InterpreterCommandLine("C:\\Program Files\\shell\\cmd.exe", "java.exe"),
              "\"C:\\Program Files\\shell\\cmd.exe\" /d /v:off /c java.exe");
}

}  // namespace

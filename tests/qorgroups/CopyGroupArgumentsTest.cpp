/*
 * Calls ParseCopyGroupArguments directly, without starting a program, and compares its answer with
 * a table of command lines. Parse turns a row's arguments into the argc and argv that main would
 * receive. The test first checks whether the line was accepted at all, then the four parts of the
 * request. Because a case costs so little here, the table goes further into near misses, such as
 * wrong case, stray blanks and surplus arguments, than a test that runs the command would need to.
 */
#include "CopyGroupArguments.h"

#include <gtest/gtest.h>

#include <ostream>

#include <optional>
#include <string>
#include <vector>

namespace {

struct GrammarCase {
    const char* name;
    std::vector<std::string> arguments;         // after the command name
    // A row for a wrong line says only that it is refused; the parser's answer carries no reason
    // that could be compared.
    std::optional<CopyGroupRequest> handedOn;  // nothing for a wrong line
};

// Failures name the case rather than dump its bytes.
void PrintTo(const GrammarCase& testCase, std::ostream* out) { *out << testCase.name; }

std::optional<CopyGroupRequest> Parse(const std::vector<std::string>& arguments) {
    // The command name takes position 0, as in a real argv, so the rows need not repeat it.
    std::vector<std::string> all{"qorgroups"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The loop variable must be a reference: argv keeps pointers into the strings of `all`, and a
    // copy would be gone after each turn. For the same reason `all` is complete before the first
    // pointer is taken, as growing it could move the strings.
    for (std::string& argument : all) argv.push_back(argument.data());
    // The closing null pointer that main's argv has as well. It is not counted in argc: for `add
    // -g G` argc is 4 and argv holds five pointers.
    argv.push_back(nullptr);
    return ParseCopyGroupArguments(static_cast<int>(all.size()), argv.data());
}

// Derives from the plain gtest class and not from QorGroupsTest, since the parser is called in
// this process and the test needs neither registry keys nor a java.exe.
class CopyGroupGrammarTest : public ::testing::TestWithParam<GrammarCase> {};

TEST_P(CopyGroupGrammarTest, AcceptsOrRejects) {
    const GrammarCase& grammarCase = GetParam();
    std::optional<CopyGroupRequest> request = Parse(grammarCase.arguments);
    // Must be an ASSERT: if only one side held a request, the comparisons below would dereference
    // an empty optional.
    ASSERT_EQ(request.has_value(), grammarCase.handedOn.has_value());
    // Both sides are empty here, so a line that was rightly refused has nothing left to compare.
    if (!request) return;
    EXPECT_EQ(request->subCommand, grammarCase.handedOn->subCommand);
    EXPECT_EQ(request->option, grammarCase.handedOn->option);
    EXPECT_EQ(request->groupName, grammarCase.handedOn->groupName);
    EXPECT_EQ(request->suboption, grammarCase.handedOn->suboption);
}

// An optional without a value, named so that the rows read as a verdict.
const std::optional<CopyGroupRequest> kRejected;

// Takes the four parts in the order of the request's fields. A part that the line lacks is written
// as "", which is also what the parser must return for it: `query -detail` is Request("query",
// "-detail", "", "").
CopyGroupRequest Request(const char* subCommand, const char* option, const std::string& groupName,
                         const char* suboption) {
    return CopyGroupRequest{subCommand, option, groupName, suboption};
}

// The number of arguments counts even when one is empty: AddCgEmptyFourth is refused because its
// fourth argument is "" and not "-notest", whereas ChangeBgEmptyName passes with an empty name.
// The suboption goes with -cg under add and change; the rows with -g, -sg, -bg or remove before it
// are refused. Names with a quote or percent sign are tried on the longer -notest line too, so the
// check on the name has to cover both forms.
INSTANTIATE_TEST_SUITE_P(
    Lines, CopyGroupGrammarTest,
    ::testing::Values(
        GrammarCase{"None", {}, kRejected},
        GrammarCase{"Query", {"query"}, Request("query", "", "", "")},
        GrammarCase{"QueryCapitalised", {"Query"}, kRejected},
        GrammarCase{"QueryUpperCase", {"QUERY"}, kRejected},
        GrammarCase{"QueryWithBlank", {"query "}, kRejected},
        GrammarCase{"AddAlone", {"add"}, kRejected},
        GrammarCase{"QueryDetail", {"query", "-detail"}, Request("query", "-detail", "", "")},
        GrammarCase{"QueryOtherOption", {"query", "-g"}, kRejected},
        GrammarCase{"QueryDetailAbbreviated", {"query", "-d"}, kRejected},
        GrammarCase{"QueryDetailAndMore", {"query", "-detail", "x"}, kRejected},
        GrammarCase{"AddWithoutName", {"add", "-g"}, kRejected},
        GrammarCase{"AddG", {"add", "-g", "G"}, Request("add", "-g", "G", "")},
        GrammarCase{"ChangeSg", {"change", "-sg", "G"}, Request("change", "-sg", "G", "")},
        GrammarCase{"RemoveCg", {"remove", "-cg", "G"}, Request("remove", "-cg", "G", "")},
        GrammarCase{"RemoveBg", {"remove", "-bg", "G"}, Request("remove", "-bg", "G", "")},
        GrammarCase{"QueryWithName", {"query", "-g", "G"}, kRejected},
        GrammarCase{"AddDetail", {"add", "-detail", "G"}, kRejected},
        GrammarCase{"AddCapitalisedOption", {"add", "-CG", "G"}, kRejected},
        GrammarCase{"ChangeBgEmptyName", {"change", "-bg", ""}, Request("change", "-bg", "", "")},
        GrammarCase{"NameLooksLikeSuboption", {"add", "-g", "-notest"}, Request("add", "-g", "-notest", "")},
        GrammarCase{"NameWithBlanksAndBackslash", {"add", "-g", "a b\\"}, Request("add", "-g", "a b\\", "")},
        GrammarCase{"AddCgNotest", {"add", "-cg", "G", "-notest"}, Request("add", "-cg", "G", "-notest")},
        GrammarCase{"ChangeCgNotest", {"change", "-cg", "G", "-notest"}, Request("change", "-cg", "G", "-notest")},
        GrammarCase{"RemoveCgNotest", {"remove", "-cg", "G", "-notest"}, kRejected},
        GrammarCase{"AddGNotest", {"add", "-g", "G", "-notest"}, kRejected},
        GrammarCase{"AddSgNotest", {"add", "-sg", "G", "-notest"}, kRejected},
        GrammarCase{"AddBgNotest", {"add", "-bg", "G", "-notest"}, kRejected},
        GrammarCase{"ChangeBgNotest", {"change", "-bg", "G", "-notest"}, kRejected},
        GrammarCase{"ChangeGNotest", {"change", "-g", "G", "-notest"}, kRejected},
        GrammarCase{"AddCgOtherFourth", {"add", "-cg", "G", "-test"}, kRejected},
        GrammarCase{"AddCgCapitalisedFourth", {"add", "-cg", "G", "-NOTEST"}, kRejected},
        GrammarCase{"AddCgEmptyFourth", {"add", "-cg", "G", ""}, kRejected},
        GrammarCase{"QueryFourArguments", {"query", "-detail", "G", "-notest"}, kRejected},
        GrammarCase{"Five", {"add", "-cg", "G", "-notest", "x"}, kRejected},
        GrammarCase{"Six", {"add", "-cg", "G", "-notest", "x", "y"}, kRejected},
        // The name travels through the command interpreter: what it would
        // not pass on intact is a wrong line.
        GrammarCase{"NameWithQuote", {"add", "-g", "a\"b"}, kRejected},
        GrammarCase{"NameWithPercent", {"add", "-g", "%PATH%"}, kRejected},
        GrammarCase{"NameWithCarriageReturn", {"add", "-g", "a\rb"}, kRejected},
        GrammarCase{"NameWithLineFeed", {"add", "-g", "a\nb"}, kRejected},
        GrammarCase{"NotestLineNameWithQuote", {"add", "-cg", "\"", "-notest"}, kRejected},
        GrammarCase{"NotestLineNameWithPercent", {"change", "-cg", "50%", "-notest"}, kRejected},
        // Any other control character reaches the class as it is.
        GrammarCase{"NameWithEscape", {"add", "-g", "a\x1b[2Jb"}, Request("add", "-g", "a\x1b[2Jb", "")}),
    [](const ::testing::TestParamInfo<GrammarCase>& info) { return std::string(info.param.name); });

}  // namespace

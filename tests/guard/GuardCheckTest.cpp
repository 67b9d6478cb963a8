// The test builds' strict guard check (StrictGuardCheck.cpp), which every
// test program and every program the tests start carries: a planted indirect
// call reaches a valid target and is stopped before any other.
#include "ProgramRunner.h"
#include "SampleInstallation.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr DWORD kStatusStackBufferOverrun = 0xC0000409;

struct PlantedCall {
    const char* target;
    const char* output;  // when reached; nullptr for a call that is stopped
};

class GuardCheckTest : public testing::TestWithParam<PlantedCall> {};

TEST_P(GuardCheckTest, OnlyAValidTargetIsReached) {
    const PlantedCall& planted = GetParam();
    ProgramResult result = RunProgram(ProgramPath("planted_call"),
                                      JoinCommandLine({"planted_call", planted.target}), CurrentEnvironment());
    if (planted.output != nullptr) {
        EXPECT_EQ(result.exitCode, 0u) << result.err;
        EXPECT_EQ(result.out, planted.output);
        EXPECT_EQ(result.err, "");
    } else {
        EXPECT_EQ(result.exitCode, kStatusStackBufferOverrun) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find("is not a valid call target of this program; stopped\n"), std::string::npos)
            << result.err;
    }
}

INSTANTIATE_TEST_SUITE_P(PlantedCalls, GuardCheckTest,
                         // Standard output is in text mode.
                         testing::Values(PlantedCall{"function", "42\r\n"}, PlantedCall{"export", "7\r\n"},
                                         PlantedCall{"inside", nullptr}, PlantedCall{"inside_export", nullptr},
                                         PlantedCall{"data", nullptr}),
                         [](const testing::TestParamInfo<PlantedCall>& info) { return std::string(info.param.target); });

}  // namespace

// Which calls the sweep and the explorations take: a loop's ends and every
// stride-th of it (the full tier), and the everyday tier's seeded sample of
// those, which takes each of them once in any stride of seeds in a row.
#include "LoopSampling.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// A run as the rotation makes one: a few calls from sites of their own, then
// a copy loop of 513 reads and 513 writes, then a few more.
std::vector<std::string> RotationSites() {
    std::vector<std::string> sites{"open", "lock", "size"};
    for (int piece = 0; piece < 513; ++piece) {
        sites.push_back("read");
        sites.push_back("write");
    }
    for (const char* site : {"close", "move", "unlock", "close"}) sites.push_back(site);
    return sites;
}

size_t Taken(const std::vector<bool>& calls) {
    size_t taken = 0;
    for (bool call : calls) taken += call ? 1 : 0;
    return taken;
}

TEST(LoopSamplingTest, TakesEveryCallOutsideALoopAndTheEndsAndStridesOfIt) {
    const std::vector<std::string> sites = RotationSites();
    const std::vector<bool> taken = SampledCalls(sites, 16, 64);
    ASSERT_EQ(taken.size(), sites.size());
    std::map<std::string, std::vector<size_t>> takenOf;  // which of each site's calls
    std::map<std::string, size_t> seen;
    for (size_t call = 0; call < sites.size(); ++call) {
        size_t nth = seen[sites[call]]++;
        if (taken[call]) takenOf[sites[call]].push_back(nth);
    }
    EXPECT_EQ(takenOf["close"].size(), 2u);
    EXPECT_EQ(takenOf["open"].size(), 1u);
    // 0 to 15 and 497 to 512, and 64, 128, ..., 448 between them.
    std::vector<size_t> expected;
    for (size_t nth = 0; nth < 513; ++nth) {
        if (nth < 16 || nth >= 497 || nth % 64 == 0) expected.push_back(nth);
    }
    EXPECT_EQ(takenOf["read"], expected);
    EXPECT_EQ(takenOf["write"], expected);
    EXPECT_EQ(LoopKeys(sites), 2u);
}

TEST(LoopSamplingTest, StrideOneTakesEveryMarkedCall) {
    const std::vector<bool> marked = SampledCalls(RotationSites(), 16, 64);
    EXPECT_EQ(SeededSample(marked, 1, 12345, "path"), marked);
}

TEST(LoopSamplingTest, StrideSeedsInARowTakeEachMarkedCallOnce) {
    const std::vector<bool> marked = SampledCalls(RotationSites(), 16, 64);
    for (size_t stride : {2u, 7u, 8u, 64u}) {
        for (unsigned long long first : {0ull, 41ull, 4294967290ull}) {
            for (const char* path : {"path", "another path"}) {
                std::vector<int> takenTimes(marked.size(), 0);
                for (unsigned long long seed = first; seed < first + stride; ++seed) {
                    const std::vector<bool> sample = SeededSample(marked, stride, seed, path);
                    // A stride's share of the marked calls, give or take one.
                    EXPECT_LE(Taken(sample), Taken(marked) / stride + 1);
                    EXPECT_GE(Taken(sample), Taken(marked) / stride);
                    for (size_t call = 0; call < sample.size(); ++call) takenTimes[call] += sample[call] ? 1 : 0;
                }
                for (size_t call = 0; call < marked.size(); ++call) {
                    EXPECT_EQ(takenTimes[call], marked[call] ? 1 : 0)
                        << "call " << call << ", stride " << stride << ", seeds from " << first << ", " << path;
                }
            }
        }
    }
}

TEST(LoopSamplingTest, TheSameSeedTakesTheSameCallsAndEachPathStartsElsewhere) {
    const std::vector<bool> marked = SampledCalls(RotationSites(), 16, 64);
    const std::vector<bool> first = SeededSample(marked, 8, 7, "path");
    EXPECT_EQ(SeededSample(marked, 8, 7, "path"), first);
    EXPECT_NE(SeededSample(marked, 8, 8, "path"), first);
    std::set<std::vector<bool>> samples;
    for (const char* path : {"QorGroupsQuery", "QorProbeOneAddress", "QorModulePath", "RotatesTheLog"}) {
        samples.insert(SeededSample(marked, 8, 7, path));
    }
    EXPECT_GE(samples.size(), 2u);
}

TEST(LoopSamplingTest, SeedsThatDifferByOneDrawUnrelatedNumbers) {
    std::set<unsigned long long> offsets;
    for (unsigned long long seed = 1000; seed < 1016; ++seed) offsets.insert(SeedFor(seed, "path") % 16);
    // Sixteen consecutive seeds land on more than a few of sixteen offsets.
    EXPECT_GE(offsets.size(), 6u);
    EXPECT_EQ(SeedFor(42, "path"), SeedFor(42, "path"));
    EXPECT_NE(SeedFor(42, "path"), SeedFor(42, "other"));
}

}  // namespace

// Which calls the sweep and the explorations take: a loop's ends and every
// stride-th of it (the full tier), and the everyday tier's seeded sample of
// those, which meets every call site in every run.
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
    const std::vector<std::string> sites = RotationSites();
    const std::vector<bool> marked = SampledCalls(sites, 16, 64);
    EXPECT_EQ(SeededSample(sites, marked, 1, 12345, "path"), marked);
}

TEST(LoopSamplingTest, ASampleMeetsEveryCallSiteAndOnlyMarkedCalls) {
    const std::vector<std::string> sites = RotationSites();
    const std::vector<bool> marked = SampledCalls(sites, 16, 64);
    for (size_t stride : {2u, 7u, 8u, 64u, 5000u}) {
        for (unsigned long long seed = 0; seed < 50; ++seed) {
            const std::vector<bool> sample = SeededSample(sites, marked, stride, seed, "path");
            std::set<std::string> met;
            for (size_t call = 0; call < sample.size(); ++call) {
                if (!sample[call]) continue;
                EXPECT_TRUE(marked[call]) << "call " << call << ", stride " << stride << ", seed " << seed;
                met.insert(sites[call]);
            }
            EXPECT_EQ(met.size(), 8u) << "stride " << stride << ", seed " << seed;
            // The stride's share and at most one more call per site.
            EXPECT_LE(Taken(sample), Taken(marked) / stride + 1 + 8) << "stride " << stride << ", seed " << seed;
        }
    }
}

TEST(LoopSamplingTest, TheSameSeedTakesTheSameCallsAndOtherSeedsOthers) {
    const std::vector<std::string> sites = RotationSites();
    const std::vector<bool> marked = SampledCalls(sites, 16, 64);
    const std::vector<bool> first = SeededSample(sites, marked, 8, 7, "path");
    EXPECT_EQ(SeededSample(sites, marked, 8, 7, "path"), first);
    // Over a few seeds every marked call is taken at least once: the offset
    // moves with the seed, and with the path.
    std::vector<bool> anyRun(marked.size(), false);
    std::set<std::vector<bool>> samples;
    for (unsigned long long seed = 0; seed < 200; ++seed) {
        const std::vector<bool> sample = SeededSample(sites, marked, 8, seed, "path");
        samples.insert(sample);
        for (size_t call = 0; call < sample.size(); ++call) anyRun[call] = anyRun[call] || sample[call];
    }
    EXPECT_EQ(anyRun, marked);
    EXPECT_GE(samples.size(), 8u);
    EXPECT_NE(SeededSample(sites, marked, 8, 7, "another path"), first);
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

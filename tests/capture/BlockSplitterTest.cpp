// A device period split into blocks no longer than promised, with every sample handed on once
// and in order.

#include "capture/BlockSplitter.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

TEST(BlockSplitter, SplitsIntoEvenBlocksNoLongerThanTheLimitKeepingEverySample) {
    struct SCase {
        std::size_t count, limit;
        std::vector<std::size_t> sizes;
    };
    // Each count is split into the fewest blocks the limit allows, with sizes as even as possible.
    // For example, 1024 by 480 needs 3 blocks, and 1024 / 3 gives 341 remainder 1, so the sizes
    // are 341, 341, 342. A count of zero makes no call at all.
    const std::vector<SCase> cases = {
        {480, 480, {480}},
        {512, 480, {256, 256}},
        {1024, 480, {341, 341, 342}},
        {100, 480, {100}},
        {2048, 441, {409, 410, 409, 410, 410}},
        {1, 480, {1}},
        {0, 480, {}},
    };
    for (const SCase& c : cases) {
        std::vector<float> input(c.count);
        // Numbering the samples 0, 1, 2 and so on means that an output equal to the input proves
        // each sample arrived once and in order.
        std::iota(input.begin(), input.end(), 0.0f);
        std::vector<float> output;
        std::vector<std::size_t> sizes;
        capture::CBlockSplitter::Deliver(
            [&](const float* samples, std::size_t n) {
                sizes.push_back(n);
                output.insert(output.end(), samples, samples + n);
            },
            input.data(), input.size(), c.limit);
        EXPECT_EQ(sizes, c.sizes) << c.count << " by " << c.limit;
        EXPECT_EQ(output, input) << c.count << " by " << c.limit;
    }
}

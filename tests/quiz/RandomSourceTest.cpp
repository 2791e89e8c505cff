/*
 * Pins the random source to a fixed sequence for each seed, with draws from 0 to kMaxDraw. It also
 * checks that Shuffle takes one draw for each position after the first, and none for a list
 * shorter than two.
 */
#include "quiz/RandomSource.h"
#include "quiz/Shuffle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// Seed 1 gives the well-known sequence of the C library's sample rand(). Re-seeding restarts it.
TEST(RandomSource, DrawsOfSeedOneAreTheClassicSequence) {
    CRandomSource random(1);
    for (int expected : {16838, 5758, 10113, 17515})
        EXPECT_EQ(random.Next(), expected);
    random.Seed(1);
    EXPECT_EQ(random.Next(), 16838);
}

// Seed 0xFFFFFFFF is fed to the source. Across 100000 draws, a highest draw above 32000 shows the
// top of the range is actually reached.
TEST(RandomSource, DrawsStayInFifteenBits) {
    CRandomSource random(0xFFFFFFFFu);
    int highest = 0;
    for (int i = 0; i < 100000; ++i) {
        const int draw = random.Next();
        ASSERT_GE(draw, 0);
        ASSERT_LE(draw, CRandomSource::kMaxDraw);
        highest = std::max(highest, draw);
    }
    EXPECT_GT(highest, 32000);
}

TEST(Shuffle, SwapsEachPositionWithADrawnEarlierOne) {
    // Seed 1 draws 16838, 5758, 10113, 17515: positions 1..4 swap with 0, 1, 1, 0.
    CRandomSource random(1);
    std::vector<int> list = {0, 1, 2, 3, 4};
    quiz::Shuffle(list, random);
    // 16838 mod 2 = 0, 5758 mod 3 = 1, 10113 mod 4 = 1 and 17515 mod 5 = 0 give the swaps. Traced,
    // the list goes {1,0,2,3,4}, {1,2,0,3,4}, {1,3,0,2,4}, {4,3,0,2,1}.
    EXPECT_EQ(list, (std::vector<int>{4, 3, 0, 2, 1}));
}

TEST(Shuffle, ShortListsDrawNothing) {
    CRandomSource random(1);
    std::vector<std::string> empty;
    std::vector<std::string> single = {"only"};
    quiz::Shuffle(empty, random);
    quiz::Shuffle(single, random);
    EXPECT_EQ(single, std::vector<std::string>{"only"});
    // The next draw is still the first of seed 1, which proves neither shuffle consumed a draw.
    EXPECT_EQ(random.Next(), 16838);
}

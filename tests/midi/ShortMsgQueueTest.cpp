/*
 * Tests the one-writer, one-reader queue of packed short messages: it keeps order, refuses when
 * full, reuses its slots, and delivers across two threads.
 */
#include "midi/ShortMsgQueue.h"

#include <gtest/gtest.h>

#include <thread>

using midi::CShortMsgQueue;

TEST(ShortMsgQueue, KeepsOrderRefusesWhenFullAndWrapsAround) {
    CShortMsgQueue queue(3); // rounded up to 4
    std::uint32_t packed = 0;
    EXPECT_FALSE(queue.Peek(packed));
    // Three rounds of filling all four slots and draining them make the queue reuse every slot, so
    // a position that failed to wrap would show as a wrong value.
    for (std::uint32_t round = 0; round < 3; ++round) {
        for (std::uint32_t i = 0; i < 4; ++i)
            EXPECT_TRUE(queue.Push(round * 10 + i));
        EXPECT_FALSE(queue.Push(99)) << "full";
        for (std::uint32_t i = 0; i < 4; ++i) {
            ASSERT_TRUE(queue.Peek(packed));
            EXPECT_EQ(packed, round * 10 + i);
            EXPECT_TRUE(queue.Peek(packed)) << "Peek leaves it in place";
            queue.Pop();
        }
        EXPECT_FALSE(queue.Peek(packed));
    }
}

// One writer and one reader on their own threads: every message arrives once, in order.
TEST(ShortMsgQueue, AWriterAndAReaderOnTwoThreads) {
    CShortMsgQueue queue(64);
    constexpr std::uint32_t kCount = 100000;
    std::thread writer([&] {
        for (std::uint32_t i = 0; i < kCount;)
            i += queue.Push(i) ? 1 : 0;
    });
    std::uint32_t expected = 0;
    while (expected < kCount) {
        std::uint32_t packed = 0;
        if (!queue.Peek(packed))
            continue;
        ASSERT_EQ(packed, expected);
        queue.Pop();
        ++expected;
    }
    writer.join();
}

/*
 * Tests auto-reset events and a wait over a list of them that returns the index of the first
 * signalled event, or kWaitTimeout once the deadline passes. A wait consumes only the event it
 * reports. Other signalled events stay pending for later waits, and a missing deadline waits with
 * no time limit.
 */
#include "platform/WaitForEvents.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace std::chrono_literals;
using platform::CAutoResetEvent;
using platform::kWaitTimeout;
using platform::WaitForEvents;

namespace {

// Builds an absolute deadline. In(0ms) has already passed, so the wait just polls the events once.
std::chrono::steady_clock::time_point In(std::chrono::milliseconds delay) {
    return std::chrono::steady_clock::now() + delay;
}

} // namespace

TEST(WaitForEvents, FirstSignalledInOrderWinsAndTheOthersStaySignalled) {
    CAutoResetEvent quit, play, stop;
    stop.Set();
    play.Set();
    quit.Set();

    // All three events are set, but each wait takes only the first one in list order, so the
    // results come out 0, 1 and 2, and the fourth wait times out.
    EXPECT_EQ(WaitForEvents({&quit, &play, &stop}, In(0ms)), 0);
    EXPECT_EQ(WaitForEvents({&quit, &play, &stop}, In(0ms)), 1);
    EXPECT_EQ(WaitForEvents({&quit, &play, &stop}, In(0ms)), 2);
    EXPECT_EQ(WaitForEvents({&quit, &play, &stop}, In(0ms)), kWaitTimeout);
}

TEST(WaitForEvents, SeveralSignalsBeforeAWaitCountAsOne) {
    CAutoResetEvent play;
    play.Set();
    play.Set();
    play.Set();

    EXPECT_EQ(WaitForEvents({&play}, In(0ms)), 0);
    // A short wait rather than a poll, so a second pending signal would have time to show.
    EXPECT_EQ(WaitForEvents({&play}, In(10ms)), kWaitTimeout);
    EXPECT_FALSE(play.IsSet());
}

TEST(WaitForEvents, TimesOutWhenNothingIsSignalledAndKeepsTheDeadline) {
    CAutoResetEvent a, b;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitForEvents({&a, &b}, start + 30ms), kWaitTimeout);
    // Checks that the timeout is not reported before the deadline has passed.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);
}

TEST(WaitForEvents, SetFromAnotherThreadWakesAWaitWithoutDeadline) {
    CAutoResetEvent quit, play;
    std::thread setter([&] {
        std::this_thread::sleep_for(20ms);
        play.Set();
    });
    // quit, at index 0, stays unset, so only the other thread's Set on play, at index 1, can end
    // this wait.
    EXPECT_EQ(WaitForEvents({&quit, &play}, std::nullopt), 1);
    setter.join();
    // The wake-up itself consumed play's signal.
    EXPECT_FALSE(play.IsSet());
}

TEST(WaitForEvents, ManyHandOversBetweenTwoThreadsLoseNoSignal) {
    // Ping-pong: each side waits for the other's signal, so a lost wake-up hangs the test
    // (caught by the generous deadline rather than by timing).
    CAutoResetEvent ping, pong;
    constexpr int kRounds = 2000;
    std::thread other([&] {
        for (int i = 0; i < kRounds; ++i) {
            // Returning on a timeout lets the join below finish instead of hanging the test.
            if (WaitForEvents({&ping}, In(10s)) != 0)
                return;
            pong.Set();
        }
    });
    int answered = 0;
    for (int i = 0; i < kRounds; ++i) {
        ping.Set();
        // A lost signal breaks the loop early, leaving answered below kRounds.
        if (WaitForEvents({&pong}, In(10s)) != 0)
            break;
        ++answered;
    }
    other.join();
    EXPECT_EQ(answered, kRounds);
}

TEST(AutoResetEvent, ResetClearsAPendingSignal) {
    CAutoResetEvent event;
    event.Set();
    event.Reset();
    // Reset cleared the signal, and afterwards one Set allows exactly one TryConsume.
    EXPECT_FALSE(event.TryConsume());
    event.Set();
    EXPECT_TRUE(event.TryConsume());
    EXPECT_FALSE(event.TryConsume());
}

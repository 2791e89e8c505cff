#pragma once
// Notices a microphone that hears nothing while the learner is asked to sing: no block loud
// enough for a voice (or no block at all) for 5 s of listening is told once, until sound comes
// back or listening starts again. The capture thread only marks what it hears; the owner
// checks on its own thread with the time of its choice, so the watch runs on any clock.

#include <atomic>
#include <chrono>
#include <cstddef>

namespace capture {

class CSilenceWatch {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds kLimit{5};
    // Peak below which a block is silence: about -50 dBFS, under any voice near a microphone
    // and over the noise of a quiet input.
    static constexpr float kThreshold = 0.003f;

    // Capture thread: looks at one block.
    void Hear(const float* samples, std::size_t count);

    // Owner's thread. Listening starts (or stops) at now.
    void SetListeningWanted(bool wanted, Clock::time_point now);
    // Owner's thread: true exactly once per silence of kLimit while listening is wanted.
    bool Check(Clock::time_point now);

private:
    std::atomic<bool> m_heard{false};
    bool m_wanted = false;
    bool m_told = false;
    Clock::time_point m_lastSound{};
};

} // namespace capture

#pragma once
// The tanpura drone under the quiz: Pa of the lower octave, middle Sa twice, lower Sa, one
// pluck a period, round and round, on a MIDI channel and a program of its own. It plucks on a
// thread of its own and sends straight to the output device, with no lock of its own held
// while it sends, so the question player and the piano never wait for it (the device is safe
// from any thread).

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace midi {
class CMIDIOutDevice;
}

class CDrone {
public:
    // Channel 15 to the learner (0-based 14): the question player and the piano play on
    // channel 1 (0), and the percussion channel is 10 (9).
    static constexpr std::uint8_t kChannel = 14;
    // General MIDI Sitar (105 to the learner): a plucked string with the buzzing bridge that
    // gives a tanpura its shimmer.
    static constexpr std::uint8_t kProgram = 104;
    // Quiet, so the question's notes stand out above it; the learner may choose another.
    static constexpr std::uint8_t kVelocity = 45;
    static constexpr std::chrono::milliseconds kPeriod{1000};

    // One cycle's notes for Sa pitch class sa (0 = C .. 11 = B, taken modulo 12): Pa below
    // the lower Sa (Sa - 5), Sa' (60 + sa) twice, the lower Sa (48 + sa).
    static std::array<std::uint8_t, 4> Cycle(int sa);

    // period: the time from one pluck to the next (tests make it short).
    explicit CDrone(midi::CMIDIOutDevice& output, std::chrono::milliseconds period = kPeriod);
    // Stops.
    ~CDrone();
    CDrone(const CDrone&) = delete;
    CDrone& operator=(const CDrone&) = delete;

    // Told (on the drone's thread) when the output refuses a message: once, and again only
    // after a message has gone through. The drone plucks on regardless. Set before Start.
    void SetSendErrorNotifier(std::function<void(const std::string&)> notifier);

    // The velocity of the plucks from the next one on (1..127; 0 would end the note).
    void SetVelocity(std::uint8_t velocity);
    std::uint8_t Velocity() const;

    // Starts plucking at once, beginning with the program change and Pa; when already
    // running, the same as SetSa.
    void Start(int sa);
    // Running: the note sounding ends and the cycle begins afresh on the new Sa at once.
    // Stopped: the Sa the next Start would be given anyway.
    void SetSa(int sa);
    // Ends the note sounding, sends all notes off on the drone's channel only, and waits
    // for the thread to end. Nothing is sent after it returns.
    void Stop();

    bool IsRunning() const;
    std::optional<int> Sa() const; // while running

private:
    void Run();
    void Send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2);

    midi::CMIDIOutDevice& m_output;
    const std::chrono::milliseconds m_period;
    std::function<void(const std::string&)> m_sendErrorNotifier;
    bool m_sendFailureReported = false; // drone thread only

    mutable std::mutex m_mutex; // what the thread is told; never held while sending
    std::condition_variable m_wake;
    int m_sa = 0;
    std::uint8_t m_velocity = kVelocity;
    std::uint64_t m_generation = 0; // a new Sa to begin on
    bool m_quit = false;
    bool m_running = false;

    std::mutex m_controlMutex; // one Start or Stop at a time
    std::thread m_thread;
};

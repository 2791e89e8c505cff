#pragma once
// A question player sounding into a loopback MIDI output, with the time of each playback's
// end. Time checks are lower bounds from the steady clock (a deadline never fires early)
// and generous upper bounds, so a loaded machine cannot make them fail.

#include "midi/LoopbackMIDI.h"
#include "midi/MIDIOutDevice.h"
#include "midi/MIDISystem.h"
#include "quiz/PlaybackLink.h"
#include "quiz/QuestionPlayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

class CPlayedRecorder : public Tamsu::CEventReceiver {
public:
    void OnPlayed(const Tamsu::CEventSource*, Tamsu::CEventHandlerArgs* args) {
        std::lock_guard lock(m_mutex);
        m_times.push_back(Clock::now());
        m_playbacks.push_back(CPlayedArgs::Of(args));
        m_thread = std::this_thread::get_id();
        m_changed.notify_all();
    }
    bool WaitFor(std::size_t count, std::chrono::milliseconds timeout = 10s) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] { return m_times.size() >= count; });
    }
    std::vector<Clock::time_point> Times() const {
        std::lock_guard lock(m_mutex);
        return m_times;
    }
    // The request number each end carried.
    std::vector<std::uint64_t> Playbacks() const {
        std::lock_guard lock(m_mutex);
        return m_playbacks;
    }
    std::thread::id Thread() const {
        std::lock_guard lock(m_mutex);
        return m_thread;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Clock::time_point> m_times;
    std::vector<std::uint64_t> m_playbacks;
    std::thread::id m_thread;
};

class QuestionPlayerTest : public ::testing::Test {
protected:
    QuestionPlayerTest() {
        m_system = midi::CLoopbackMIDI::CreateSystem({"Out"}, {}, m_loop);
        m_output = std::make_unique<midi::CMIDIOutDevice>(*m_system);
        m_output->Open(0);
        m_link.m_evtPlayed.Subscribe(&m_played, &CPlayedRecorder::OnPlayed);
        m_player = std::make_unique<CQuestionPlayer>(m_link, *m_output);
    }
    ~QuestionPlayerTest() override { m_player->Quit(); }

    Clock::time_point Request(const std::vector<std::uint8_t>& notes) {
        const auto now = Clock::now();
        m_link.RequestPlay(notes);
        return now;
    }
    // Waits until the player has taken its request (so the test may signal again).
    void WaitUntilPlaying() {
        const auto deadline = Clock::now() + 10s;
        while (!m_player->IsPlaying() && Clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(m_player->IsPlaying());
    }
    std::vector<std::uint32_t> Packed() const {
        std::vector<std::uint32_t> packed;
        for (const auto& sent : m_loop->Sent())
            packed.push_back(sent.packed);
        return packed;
    }

    static std::uint32_t On(std::uint8_t note) { return 0x7F0090u | note << 8; }
    static std::uint32_t Off(std::uint8_t note) { return 0x80u | note << 8; }

    midi::CLoopbackMIDI* m_loop = nullptr;
    std::unique_ptr<midi::CMIDISystem> m_system;
    std::unique_ptr<midi::CMIDIOutDevice> m_output;
    CPlaybackLink m_link;
    CPlayedRecorder m_played;
    std::unique_ptr<CQuestionPlayer> m_player;
};

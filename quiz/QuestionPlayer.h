#pragma once
// Sounds play lists on the MIDI output on a thread of its own, at 500 ms per note for one or
// two notes and 250 ms for three or more (scaled by the request's tempo): the first note one
// period after the request, each note one period long, and the end of the playback reported
// right after the last note off. A request with a cadence sounds it first, a chord a step,
// then rests before the first note so the question is heard apart from it. Requests come through the CPlaybackLink's events. Periods are scheduled against
// absolute deadlines of the steady clock, so a long list does not drift.

#include "PlaybackLink.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace midi {
class CMIDIOutDevice;
}

class CQuestionPlayer {
public:
    struct STiming {
        std::chrono::milliseconds shortListPeriod{500}; // lists of at most 2 notes
        std::chrono::milliseconds longListPeriod{250};  // lists of 3 notes or more
        std::chrono::milliseconds stopPause{500};       // no new request taken meanwhile
        std::chrono::milliseconds cadenceStep{600};     // each chord of a cadence
        std::chrono::milliseconds cadenceRest{900};     // silence between cadence and question
    };

    CQuestionPlayer(CPlaybackLink& link, midi::CMIDIOutDevice& output);
    // Quits and joins.
    ~CQuestionPlayer();
    CQuestionPlayer(const CQuestionPlayer&) = delete;
    CQuestionPlayer& operator=(const CQuestionPlayer&) = delete;

    // The hooks and the timing are set before Start and not changed while the thread runs.
    // How the end of a playback is told, with the number of the request it played; by
    // default m_evtPlayed is raised on the player thread.
    void SetPlayedNotifier(std::function<void(std::uint64_t playback)> notifier);
    // Told (on the player thread) when the output refuses a message: once, and again only
    // after a message has gone through. The playback goes on regardless.
    void SetSendErrorNotifier(std::function<void(const std::string&)> notifier);
    void SetTiming(const STiming& timing);

    void Start();
    // Signals m_evtQuit and waits for the thread to end: the sounding note is silenced.
    void Quit();

    bool IsPlaying() const { return m_bPlaying.load(); }

private:
    int QuestionPlayerProc();
    // What sounds for a while: notes together on a channel, or a rest when none.
    struct SSlot {
        std::vector<std::uint8_t> notes;
        std::uint8_t channel = 0;
        std::uint8_t velocity = 127;
        std::chrono::milliseconds length{0};
    };
    std::vector<SSlot> Slots(const CPlaybackLink::SPlayRequest& request) const;
    void Sound(const SSlot& slot, bool on);
    void Send(std::uint8_t status, std::uint8_t note, std::uint8_t velocity = 127);
    void NotifyPlayed(std::uint64_t playback);

    CPlaybackLink& m_link;
    midi::CMIDIOutDevice& m_output;
    std::function<void(std::uint64_t)> m_playedNotifier;
    std::function<void(const std::string&)> m_sendErrorNotifier;
    STiming m_timing;
    bool m_sendFailureReported = false; // player thread only
    std::atomic<bool> m_bPlaying{false};
    std::thread m_thread;
};

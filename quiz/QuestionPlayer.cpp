/*
 * Plays each request from the link on a thread of its own, as a list of slots: cadence chords, a
 * rest, then the question's notes. QuestionPlayerProc waits on the quit, play and stop events with
 * an optional deadline. Each timeout turns the previous slot off, turns the next one on and moves
 * the deadline on by that slot's length. m_bPlaying is the only state read from other threads; the
 * hooks and timing are read without a lock.
 */
#include "QuestionPlayer.h"

#include "midi/MIDIOutDevice.h"
#include "midi/MIDIStatus.h"
#include "midi/ShortMsg.h"
#include "platform/WaitForEvents.h"

#include <optional>
#include <vector>

namespace {

using midi::kNoteOn;
using midi::kNoteOff;
// The indexes WaitForEvents returns for the events in the order QuestionPlayerProc lists them
// (quit, play, stop); that list and these values must change together.
constexpr int kQuit = 0;
constexpr int kPlay = 1;
constexpr int kStop = 2;

} // namespace

CQuestionPlayer::CQuestionPlayer(CPlaybackLink& link, midi::CMIDIOutDevice& output)
    : m_link(link), m_output(output) {}

// Quit joins the thread before the members go away; a joinable std::thread destroyed without a
// join terminates the program.
CQuestionPlayer::~CQuestionPlayer() {
    Quit();
}

void CQuestionPlayer::SetPlayedNotifier(std::function<void(std::uint64_t)> notifier) {
    m_playedNotifier = std::move(notifier);
}

void CQuestionPlayer::SetSendErrorNotifier(std::function<void(const std::string&)> notifier) {
    m_sendErrorNotifier = std::move(notifier);
}

void CQuestionPlayer::SetTiming(const STiming& timing) {
    m_timing = timing;
}

void CQuestionPlayer::Start() {
    // A second Start while the thread runs does nothing, so one thread serves the link.
    if (!m_thread.joinable())
        m_thread = std::thread([this] { QuestionPlayerProc(); });
}

void CQuestionPlayer::Quit() {
    if (!m_thread.joinable())
        return;
    m_link.m_evtQuit.Set();
    m_thread.join();
}

std::vector<CQuestionPlayer::SSlot>
CQuestionPlayer::Slots(const CPlaybackLink::SPlayRequest& request) const {
    std::vector<SSlot> slots;
    if (request.cadence) {
        for (const quiz::SCadenceStep& step : request.cadence->steps)
            slots.push_back({step.notes, request.cadence->channel, request.cadence->velocity,
                             m_timing.cadenceStep});
        slots.push_back({{}, 0, 0, m_timing.cadenceRest});
    }
    // Only the question's note count picks the base period, not the cadence: 1 or 2 notes take
    // shortListPeriod, 3 or more take longListPeriod, and both are passed through CPractice::Gap
    // with the request's tempo.
    const std::chrono::milliseconds period = quiz::CPractice::Gap(
        request.tempo,
        request.notes.size() <= 2 ? m_timing.shortListPeriod : m_timing.longListPeriod);
    for (std::uint8_t note : request.notes)
        slots.push_back({{note}, 0, 127, period});
    return slots;
}

int CQuestionPlayer::QuestionPlayerProc() {
    using Clock = std::chrono::steady_clock;
    std::vector<SSlot> slots;   // what the play request sounds, in order
    std::uint64_t playback = 0; // and the request's number
    // Index of the sounding slot, -1 before the first; every note-off relies on it, so it is reset
    // whenever the list is replaced, stopped or ends.
    int position = -1;
    std::optional<Clock::time_point> deadline; // none: wait without limit
    m_bPlaying.store(false);

    for (;;) {
        const int result = platform::WaitForEvents(
            {&m_link.m_evtQuit, &m_link.m_evtPlay, &m_link.m_evtStop}, deadline);
        if (result == kPlay) {
            // A request during a playback starts the new list afresh.
            if (m_bPlaying.load() && position >= 0)
                Sound(slots[position], false);
            CPlaybackLink::SPlayRequest request = m_link.TakePlayRequest();
            slots = Slots(request);
            playback = request.playback;
            position = -1;
            if (request.cadence && request.cadence->program)
                Send(static_cast<std::uint8_t>(0xC0 | (request.cadence->channel & 0x0F)),
                     *request.cadence->program, 0);
            // One period of the first thing sounded before it starts.
            deadline = Clock::now() + (slots.empty() ? m_timing.shortListPeriod : slots[0].length);
            m_bPlaying.store(true);
        } else if (result == platform::kWaitTimeout && m_bPlaying.load()) {
            if (position >= 0)
                Sound(slots[position], false);
            // Each slot sounds for its own length. Three notes at a 250 ms period: note 0 starts
            // at 250 ms, note 1 at 500, note 2 at 750, and at 1000 the last is turned off and the
            // end is reported. An empty list ends at its first timeout.
            ++position;
            if (position >= static_cast<int>(slots.size())) {
                m_bPlaying.store(false);
                position = -1;
                deadline.reset();
                NotifyPlayed(playback);
            } else {
                Sound(slots[position], true);
                *deadline += slots[position].length; // absolute: a late wake-up does not shift
                                                     // later notes
            }
        } else if (result == kQuit || result == kStop) {
            if (m_bPlaying.load() && position >= 0)
                Sound(slots[position], false);
            if (result == kQuit)
                return 0;
            // The events are not waited on during this pause, so a request made now is not taken
            // until it is over.
            std::this_thread::sleep_for(m_timing.stopPause);
            position = -1;
            deadline.reset();
            m_bPlaying.store(false);
        }
    }
}

void CQuestionPlayer::Sound(const SSlot& slot, bool on) {
    // Note-offs go with velocity 0 on the same channel, masked to the low four bits like the
    // program change.
    const std::uint8_t channel = slot.channel & 0x0F;
    for (std::uint8_t note : slot.notes)
        Send(static_cast<std::uint8_t>((on ? kNoteOn : kNoteOff) | channel), note,
             on ? slot.velocity : 0);
}

void CQuestionPlayer::Send(std::uint8_t status, std::uint8_t note, std::uint8_t velocity) {
    try {
        midi::CShortMsg(status, note, velocity).SendTo(m_output);
        // A message that goes through re-arms the report, so each run of failures is told only
        // once.
        m_sendFailureReported = false;
    } catch (const std::exception& error) {
        // A refused note must not end the program; the learner hears of it once.
        if (!m_sendFailureReported && m_sendErrorNotifier)
            m_sendErrorNotifier(error.what());
        m_sendFailureReported = true;
    }
}

void CQuestionPlayer::NotifyPlayed(std::uint64_t playback) {
    // A set notifier replaces the event: m_evtPlayed is raised only when none is set.
    if (m_playedNotifier) {
        m_playedNotifier(playback);
        return;
    }
    CPlayedArgs args(playback);
    m_link.m_evtPlayed.Raise(nullptr, &args);
}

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
constexpr int kQuit = 0;
constexpr int kPlay = 1;
constexpr int kStop = 2;

} // namespace

CQuestionPlayer::CQuestionPlayer(CPlaybackLink& link, midi::CMIDIOutDevice& output)
    : m_link(link), m_output(output) {}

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
    if (!m_thread.joinable())
        m_thread = std::thread([this] { QuestionPlayerProc(); });
}

void CQuestionPlayer::Quit() {
    if (!m_thread.joinable())
        return;
    m_link.m_evtQuit.Set();
    m_thread.join();
}

int CQuestionPlayer::QuestionPlayerProc() {
    using Clock = std::chrono::steady_clock;
    std::vector<std::uint8_t> notes; // the list taken with the play request
    std::uint64_t playback = 0;      // and the request's number
    int position = -1;
    std::chrono::milliseconds period{0};
    std::optional<Clock::time_point> deadline; // none: wait without limit
    m_bPlaying.store(false);

    for (;;) {
        const int result = platform::WaitForEvents(
            {&m_link.m_evtQuit, &m_link.m_evtPlay, &m_link.m_evtStop}, deadline);
        if (result == kPlay) {
            // A request during a playback starts the new list afresh.
            if (m_bPlaying.load() && position >= 0)
                Send(kNoteOff, notes[position]);
            CPlaybackLink::SPlayRequest request = m_link.TakePlayRequest();
            notes = std::move(request.notes);
            playback = request.playback;
            position = -1;
            period = notes.size() <= 2 ? m_timing.shortListPeriod : m_timing.longListPeriod;
            deadline = Clock::now() + period;
            m_bPlaying.store(true);
        } else if (result == platform::kWaitTimeout && m_bPlaying.load()) {
            if (position >= 0)
                Send(kNoteOff, notes[position]);
            ++position;
            if (position >= static_cast<int>(notes.size())) {
                m_bPlaying.store(false);
                position = -1;
                deadline.reset();
                NotifyPlayed(playback);
            } else {
                Send(kNoteOn, notes[position]);
                *deadline += period; // absolute: a late wake-up does not shift later notes
            }
        } else if (result == kQuit || result == kStop) {
            if (m_bPlaying.load() && position >= 0)
                Send(kNoteOff, notes[position]);
            if (result == kQuit)
                return 0;
            std::this_thread::sleep_for(m_timing.stopPause);
            position = -1;
            deadline.reset();
            m_bPlaying.store(false);
        }
    }
}

void CQuestionPlayer::Send(std::uint8_t status, std::uint8_t note) {
    const std::uint8_t velocity = status == kNoteOn ? 127 : 0;
    try {
        midi::CShortMsg(status, note, velocity).SendTo(m_output);
        m_sendFailureReported = false;
    } catch (const std::exception& error) {
        // A refused note must not end the program; the learner hears of it once.
        if (!m_sendFailureReported && m_sendErrorNotifier)
            m_sendErrorNotifier(error.what());
        m_sendFailureReported = true;
    }
}

void CQuestionPlayer::NotifyPlayed(std::uint64_t playback) {
    if (m_playedNotifier) {
        m_playedNotifier(playback);
        return;
    }
    CPlayedArgs args(playback);
    m_link.m_evtPlayed.Raise(nullptr, &args);
}

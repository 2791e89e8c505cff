/*
 * Holds the latest play request under one lock and signals the player thread through events.
 * RequestPlay and RequestQuestion both go through Request, which stores the notes and cadence,
 * numbers the request and wakes the player.
 */
#include "PlaybackLink.h"

std::uint64_t CPlaybackLink::RequestPlay(const std::vector<std::uint8_t>& notes) {
    return Request(notes, std::nullopt);
}

std::uint64_t CPlaybackLink::RequestQuestion(const std::vector<std::uint8_t>& notes,
                                             int questionIndex) {
    std::optional<quiz::SCadence> cadence;
    {
        std::lock_guard lock(m_requestLock);
        // The context is read under the lock, so a SetContext on another thread cannot change it
        // mid-copy; an empty cadence counts as none.
        if (quiz::CPractice::CadenceDue(m_contextEvery, questionIndex) &&
            !m_contextCadence.steps.empty())
            cadence = m_contextCadence;
    }
    return Request(notes, std::move(cadence));
}

std::uint64_t CPlaybackLink::Request(const std::vector<std::uint8_t>& notes,
                                     std::optional<quiz::SCadence> cadence) {
    std::uint64_t playback = 0;
    {
        std::lock_guard lock(m_requestLock);
        m_vecPlayNotes = notes;
        m_cadence = std::move(cadence);
        // The counter starts at 0 and is bumped before use, so the first request is number 1.
        playback = ++m_latestRequest;
    }
    m_evtStop.Reset();
    m_evtPlay.Set();
    return playback;
}

void CPlaybackLink::SetContext(quiz::ContextEvery every, const quiz::SCadence& cadence) {
    std::lock_guard lock(m_requestLock);
    m_contextEvery = every;
    m_contextCadence = cadence;
}

void CPlaybackLink::SetTempo(quiz::Tempo tempo) {
    std::lock_guard lock(m_requestLock);
    m_tempo = tempo;
}

CPlaybackLink::SPlayRequest CPlaybackLink::TakePlayRequest() {
    std::lock_guard lock(m_requestLock);
    // Copies only the latest request, so several requests made before the player wakes come out as
    // the last one.
    return {m_vecPlayNotes, m_latestRequest, m_cadence, m_tempo};
}

std::uint64_t CPlaybackLink::LatestRequest() const {
    std::lock_guard lock(m_requestLock);
    return m_latestRequest;
}

#include "PlaybackLink.h"

std::uint64_t CPlaybackLink::RequestPlay(const std::vector<std::uint8_t>& notes) {
    std::uint64_t playback = 0;
    {
        std::lock_guard lock(m_requestLock);
        m_vecPlayNotes = notes;
        playback = ++m_latestRequest;
    }
    m_evtStop.Reset();
    m_evtPlay.Set();
    return playback;
}

CPlaybackLink::SPlayRequest CPlaybackLink::TakePlayRequest() {
    std::lock_guard lock(m_requestLock);
    return {m_vecPlayNotes, m_latestRequest};
}

std::uint64_t CPlaybackLink::LatestRequest() const {
    std::lock_guard lock(m_requestLock);
    return m_latestRequest;
}

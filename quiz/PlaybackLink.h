#pragma once
// What the quiz session, the question player and the main window share: the notes to sound,
// the three requests to the player and the playback-finished event. Owned by the main
// window (or a test); the player thread must be joined before it is destroyed.

#include "events/Event.h"
#include "platform/AutoResetEvent.h"

#include <cstdint>
#include <vector>

class CPlaybackLink {
public:
    // Requests to the player. Several signals before the player wakes count as one.
    platform::CAutoResetEvent m_evtQuit;
    platform::CAutoResetEvent m_evtPlay;
    platform::CAutoResetEvent m_evtStop;

    // Written by the GUI thread just before m_evtPlay is signalled, and only while no
    // playback is under way; read by the player while it plays.
    std::vector<std::uint8_t> m_vecPlayNotes;

    // Raised when a playback has sounded to its end (not after a stop).
    Tamsu::CEvent m_evtPlayed;

    // Fills the play list and signals the player. A stop still pending belongs to an earlier
    // playback: the player takes a play request before a stop, so that stop would cancel this
    // new playback and leave the quiz waiting for its end. The new request silences whatever
    // still sounds anyway.
    void RequestPlay(const std::vector<std::uint8_t>& notes) {
        m_vecPlayNotes = notes;
        m_evtStop.Reset();
        m_evtPlay.Set();
    }
};

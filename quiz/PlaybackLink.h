#pragma once
// What the quiz session, the question player and the main window share: the notes to sound,
// the three requests to the player and the playback-finished event. Owned by the main
// window (or a test); the player thread must be joined before it is destroyed.

#include "PlayedArgs.h"
#include "events/Event.h"
#include "platform/AutoResetEvent.h"

#include <cstdint>
#include <mutex>
#include <vector>

class CPlaybackLink {
public:
    // A play request as the player takes it: its notes and its number.
    struct SPlayRequest {
        std::vector<std::uint8_t> notes;
        std::uint64_t playback = 0;
    };

    // Requests to the player. Several signals before the player wakes count as one.
    platform::CAutoResetEvent m_evtQuit;
    platform::CAutoResetEvent m_evtPlay;
    platform::CAutoResetEvent m_evtStop;

    // The notes of the latest play request. Written by RequestPlay on the GUI thread and
    // taken by the player with TakePlayRequest, both under the request lock: a new request
    // may come while the player is still taking the previous one.
    std::vector<std::uint8_t> m_vecPlayNotes;

    // Raised when a playback has sounded to its end (not after a stop), with CPlayedArgs
    // telling which request it played.
    Tamsu::CEvent m_evtPlayed;

    // Fills the play list, numbers the request and signals the player; returns the number
    // that the end of this playback will carry (1, 2, ...).
    //
    // A stop still pending belongs to an earlier playback: the player takes a play request
    // before a stop, so that stop would cancel this new playback and leave the quiz waiting
    // for its end. The new request silences whatever still sounds anyway.
    std::uint64_t RequestPlay(const std::vector<std::uint8_t>& notes);

    // For the player: the notes and the number of the latest request.
    SPlayRequest TakePlayRequest();

    // The number of the latest request; 0 before the first.
    std::uint64_t LatestRequest() const;

private:
    mutable std::mutex m_requestLock;
    std::uint64_t m_latestRequest = 0;
};

#pragma once
// What the quiz session, the question player and the main window share: the notes to sound,
// the three requests to the player and the playback-finished event. Owned by the main
// window (or a test); the player thread must be joined before it is destroyed.

#include "PlayedArgs.h"
#include "Practice.h"
#include "events/Event.h"
#include "platform/AutoResetEvent.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

class CPlaybackLink {
public:
    // A play request as the player takes it: its notes and its number.
    struct SPlayRequest {
        std::vector<std::uint8_t> notes;
        std::uint64_t playback = 0;
        std::optional<quiz::SCadence> cadence; // sounded before the notes, apart from them
        quiz::Tempo tempo = quiz::Tempo::Usual;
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
    // The first sounding of question questionIndex (0 for the first of a quiz): as
    // RequestPlay, with the context's cadence before it when one is due. Replays and retries
    // go through RequestPlay, so they repeat the question alone.
    std::uint64_t RequestQuestion(const std::vector<std::uint8_t>& notes, int questionIndex);

    // The context and the tempo of the requests from now on (GUI thread).
    void SetContext(quiz::ContextEvery every, const quiz::SCadence& cadence);
    void SetTempo(quiz::Tempo tempo);

    // For the player: the notes and the number of the latest request.
    SPlayRequest TakePlayRequest();

    // The number of the latest request; 0 before the first.
    std::uint64_t LatestRequest() const;

private:
    std::uint64_t Request(const std::vector<std::uint8_t>& notes,
                          std::optional<quiz::SCadence> cadence);

    mutable std::mutex m_requestLock;
    std::uint64_t m_latestRequest = 0;
    std::optional<quiz::SCadence> m_cadence; // of the latest request
    quiz::Tempo m_tempo = quiz::Tempo::Usual;
    quiz::ContextEvery m_contextEvery = quiz::ContextEvery::Off;
    quiz::SCadence m_contextCadence;
};

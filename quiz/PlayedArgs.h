#pragma once
// What the link's m_evtPlayed carries: the number of the play request whose playback has
// sounded to its end, so that each requester acts only on the end of its own playback and
// never on the late end of an earlier one.

#include "events/EventHandlerArgs.h"

#include <cstdint>

class CPlayedArgs : public Tamsu::CEventHandlerArgs {
public:
    explicit CPlayedArgs(std::uint64_t playback) : m_playback(playback) {}

    std::uint64_t Playback() const { return m_playback; }

    // The playback that the arguments of a raise tell of; 0 (no request has that number)
    // for arguments that tell of none.
    static std::uint64_t Of(const Tamsu::CEventHandlerArgs* args) {
        const auto* played = dynamic_cast<const CPlayedArgs*>(args);
        return played != nullptr ? played->m_playback : 0;
    }

private:
    std::uint64_t m_playback;
};

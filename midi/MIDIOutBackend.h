#pragma once
// One open output port of a MIDI driver. Destroying it closes the port.

#include <cstdint>

namespace midi {

class IMIDIOutBackend {
public:
    virtual ~IMIDIOutBackend() = default;
    // Sends one short message (packed as CShortMsg). Never waits without bound: a port that
    // cannot take the message now (full, gone) raises CMIDIOutException with the reason.
    virtual void Send(std::uint32_t packed) = 0;
    // True once the port is gone for good (its MIDI server stopped, its sound could not be
    // loaded): it takes nothing more, and destroying it touches nothing outside the process.
    virtual bool IsLost() const { return false; }
};

} // namespace midi

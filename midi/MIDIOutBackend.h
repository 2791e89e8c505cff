#pragma once
// One open output port of a MIDI driver. Destroying it closes the port.

#include <cstdint>

namespace midi {

class IMIDIOutBackend {
public:
    virtual ~IMIDIOutBackend() = default;
    // Sends one short message (packed as CShortMsg). A refusal raises CMIDIOutException.
    virtual void Send(std::uint32_t packed) = 0;
};

} // namespace midi

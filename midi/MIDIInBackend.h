#pragma once
// One open input port of a MIDI driver. Destroying it closes the port (stopping it first) and
// waits for a delivery under way.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace midi {

// Called on the driver's input thread with the bytes of one incoming event, as the driver
// got them: usually one whole message, a SysEx possibly in pieces.
using MIDIInCallback = std::function<void(const std::uint8_t* bytes, std::size_t count)>;

class IMIDIInBackend {
public:
    virtual ~IMIDIInBackend() = default;
    // Begins delivering input to the callback. A refusal raises CMIDIInException.
    virtual void Start(MIDIInCallback callback) = 0;
    // Ends delivery without waiting: a delivery already under way may still finish after it
    // returns (the device guards its receiver against that).
    virtual void Stop() = 0;
    // True once the port is gone for good (its MIDI server stopped).
    virtual bool IsLost() const { return false; }
};

} // namespace midi

#pragma once
// One open input port of a MIDI driver. Destroying it closes the port (stopping it first).

#include <cstddef>
#include <cstdint>
#include <functional>

namespace midi {

// Called on the driver's input thread with the bytes of one incoming message.
using MIDIInCallback = std::function<void(const std::uint8_t* bytes, std::size_t count)>;

class IMIDIInBackend {
public:
    virtual ~IMIDIInBackend() = default;
    // Begins delivering input to the callback. A refusal raises CMIDIInException.
    virtual void Start(MIDIInCallback callback) = 0;
    // Ends delivery; once it returns the callback is not called any more.
    virtual void Stop() = 0;
};

} // namespace midi

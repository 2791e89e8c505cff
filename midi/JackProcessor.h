#pragma once
// Work that a JACK port of ours does in each process cycle, on JACK's process thread. It must
// not wait: no blocking lock, no allocation it can avoid, no call to the server.

#include <cstdint>

namespace midi {

class IJackProcessor {
public:
    // Inputs run first, so that what they hand on (an echo of a MIDI keyboard's note) reaches
    // outputs and the synthesizer within the same cycle.
    enum class Stage { Input, Output, Audio };

    virtual ~IJackProcessor() = default;
    virtual Stage GetStage() const = 0;
    virtual void Process(std::uint32_t frames) = 0;
};

} // namespace midi

#pragma once
// A family of MIDI ports (the built-in synthesizer, the MIDI system's ports, a test
// loopback): lists its ports and opens them by index.

#include "MIDIInBackend.h"
#include "MIDIOutBackend.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace midi {

class IMIDIDriver {
public:
    virtual ~IMIDIDriver() = default;
    virtual std::vector<std::string> GetOutputNames() = 0;
    virtual std::vector<std::string> GetInputNames() = 0;
    // A refusal raises CMIDIOutException / CMIDIInException with the reason.
    virtual std::unique_ptr<IMIDIOutBackend> OpenOutput(std::size_t index) = 0;
    virtual std::unique_ptr<IMIDIInBackend> OpenInput(std::size_t index) = 0;
};

} // namespace midi

#pragma once
// A family of MIDI ports (the built-in synthesizer, the MIDI system's ports, a test
// loopback): lists its ports and opens them by index.

#include "MIDIInBackend.h"
#include "MIDIOutBackend.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace midi {

// Told, on any thread, that open ports were lost after they opened; reason says what went,
// for the learner (e.g. "The JACK server has stopped.").
using MIDILossNotifier = std::function<void(const std::string& reason)>;

class IMIDIDriver {
public:
    virtual ~IMIDIDriver() = default;
    virtual std::vector<std::string> GetOutputNames() = 0;
    virtual std::vector<std::string> GetInputNames() = 0;
    // A refusal raises CMIDIOutException / CMIDIInException with the reason.
    virtual std::unique_ptr<IMIDIOutBackend> OpenOutput(std::size_t index) = 0;
    virtual std::unique_ptr<IMIDIInBackend> OpenInput(std::size_t index) = 0;
    // Set once, before any port opens; drivers whose ports cannot be lost ignore it.
    virtual void SetLossNotifier(MIDILossNotifier /*notifier*/) {}
};

} // namespace midi

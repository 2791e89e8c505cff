#pragma once
// The synthesizer's sound on a JACK server: two audio ports of our JACK client, rendered in
// its process cycle (after the MIDI inputs, so an echoed note sounds in the cycle it came
// in) and connected to the server's playback ports, on a thread of its own: each connection
// waits for the server, and the synthesizer can take notes before it hears them. Our own rather
// than FluidSynth's JACK driver, whose client would crash us on close once the server has stopped.

#include "JackProcessor.h"

#include <future>
#include <memory>
#include <vector>

struct _jack_port;

namespace midi {

class CJackClient;
class CSynthEngine;

class CSynthJackOutput : private IJackProcessor {
public:
    // Raises CMIDIOutException when the ports cannot be made.
    CSynthJackOutput(std::shared_ptr<CJackClient> client, CSynthEngine& engine);
    ~CSynthJackOutput() override;
    CSynthJackOutput(const CSynthJackOutput&) = delete;
    CSynthJackOutput& operator=(const CSynthJackOutput&) = delete;

    bool IsLost() const;
    const std::shared_ptr<CJackClient>& Client() const { return m_client; }

private:
    Stage GetStage() const override { return Stage::Audio; }
    void Process(std::uint32_t frames) override;

    std::shared_ptr<CJackClient> m_client;
    CSynthEngine& m_engine;
    _jack_port* m_left = nullptr;
    _jack_port* m_right = nullptr;
    std::future<void> m_speakers; // connecting to the playback ports
};

} // namespace midi

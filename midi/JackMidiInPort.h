#pragma once
// A MIDI input on JACK: another client's MIDI output connected to a port of our JACK client.
// Each event goes to the callback on JACK's process thread, in the cycle it arrives, so an
// echo of it can sound within that cycle.

#include "JackProcessor.h"
#include "MIDIInBackend.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

struct _jack_port;

namespace midi {

class CJackClient;

class CJackMidiInPort : public IMIDIInBackend, private IJackProcessor {
public:
    // Raises CMIDIInException when the port cannot be made or connected.
    CJackMidiInPort(std::shared_ptr<CJackClient> client, const std::string& source);
    ~CJackMidiInPort() override;
    CJackMidiInPort(const CJackMidiInPort&) = delete;
    CJackMidiInPort& operator=(const CJackMidiInPort&) = delete;

    void Start(MIDIInCallback callback) override;
    void Stop() override;
    bool IsLost() const override;

private:
    Stage GetStage() const override { return Stage::Input; }
    void Process(std::uint32_t frames) override;

    std::shared_ptr<CJackClient> m_client;
    _jack_port* m_port = nullptr;
    std::mutex m_callbackMutex; // the callback, against the process thread
    MIDIInCallback m_callback;
    std::atomic<bool> m_started{false};
};

} // namespace midi

#pragma once
// A MIDI output on JACK: a port of our JACK client connected to another client's MIDI input.
// Senders on any thread queue messages; the process cycle writes them out. A send never waits:
// a queue the server has stopped reading refuses the message.

#include "JackProcessor.h"
#include "MIDIOutBackend.h"
#include "ShortMsgQueue.h"

#include <memory>
#include <mutex>
#include <string>

struct _jack_port;

namespace midi {

class CJackClient;

class CJackMidiOutPort : public IMIDIOutBackend, private IJackProcessor {
public:
    // Raises CMIDIOutException when the port cannot be made or connected.
    CJackMidiOutPort(std::shared_ptr<CJackClient> client, const std::string& destination);
    ~CJackMidiOutPort() override;
    CJackMidiOutPort(const CJackMidiOutPort&) = delete;
    CJackMidiOutPort& operator=(const CJackMidiOutPort&) = delete;

    void Send(std::uint32_t packed) override;
    bool IsLost() const override;

private:
    Stage GetStage() const override { return Stage::Output; }
    void Process(std::uint32_t frames) override;

    std::shared_ptr<CJackClient> m_client;
    std::string m_destination;
    _jack_port* m_port = nullptr;
    CShortMsgQueue m_queue;
    std::mutex m_writerMutex; // the queue has one writer; senders take turns
    // A new connection takes effect only at a later cycle: until it shows, messages wait in
    // the queue (for this many frames at most) rather than go nowhere. Process thread only.
    std::uint32_t m_settleFrames = 0;
};

} // namespace midi

#pragma once
// The MIDI ports of a running JACK server, through our one JACK client: outputs are the other
// clients' MIDI inputs, inputs their MIDI outputs. Our own ports are never listed, so our
// output can never be wired to our own input. When the server stops, the open ports are
// lost and the loss notifier is told; a server that starts again is found by the next listing.

#include "MIDIDriver.h"

#include <memory>
#include <mutex>

namespace midi {

class CJackClient;

class CJackMidiDriver : public IMIDIDriver {
public:
    CJackMidiDriver();
    ~CJackMidiDriver() override;

    std::vector<std::string> GetOutputNames() override;
    std::vector<std::string> GetInputNames() override;
    std::unique_ptr<IMIDIOutBackend> OpenOutput(std::size_t index) override;
    std::unique_ptr<IMIDIInBackend> OpenInput(std::size_t index) override;
    void SetLossNotifier(MIDILossNotifier notifier) override;

private:
    // The live client, watched for its loss; nullptr when no server runs.
    std::shared_ptr<CJackClient> Client();
    static std::vector<std::string> Ports(const std::shared_ptr<CJackClient>& client,
                                          unsigned long flags);

    std::mutex m_notifierMutex; // alone, as the client calls the notifier under its own lock
    MIDILossNotifier m_notifier;
    std::mutex m_mutex; // the client watched
    std::weak_ptr<CJackClient> m_watched;
    int m_listenerId = 0;
};

} // namespace midi

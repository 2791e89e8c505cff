/*
 * Lists and opens JACK MIDI ports through the shared client from CJackClient::Get, and passes that
 * client's loss on to the notifier the owner sets. Each listing or open goes through Client, which
 * adds a loss listener whenever the client object changes, so a restarted server is picked up
 * then. Ports hold the client they were opened with. m_mutex guards the watched client and
 * listener id; m_notifierMutex guards only the notifier.
 */
#include "JackMidiDriver.h"

#include "JackClient.h"
#include "JackMidiInPort.h"
#include "JackMidiOutPort.h"
#include "JackProbe.h"
#include "MIDIInException.h"
#include "MIDIOutException.h"

#include <jack/jack.h>

namespace midi {

// Runs before this driver can make any client, as PrepareEnvironment requires.
CJackMidiDriver::CJackMidiDriver() {
    CJackProbe::PrepareEnvironment();
}

CJackMidiDriver::~CJackMidiDriver() {
    std::lock_guard lock(m_mutex);
    // The listener captures this, so it is removed before the driver goes; an expired client has
    // nothing to remove.
    if (const auto watched = m_watched.lock())
        watched->RemoveLossListener(m_listenerId);
}

void CJackMidiDriver::SetLossNotifier(MIDILossNotifier notifier) {
    std::lock_guard lock(m_notifierMutex);
    m_notifier = std::move(notifier);
}

std::shared_ptr<CJackClient> CJackMidiDriver::Client() {
    std::shared_ptr<CJackClient> client = CJackClient::Get();
    std::lock_guard lock(m_mutex);
    // An expired weak pointer locks to nullptr, which differs from any live client; a null client
    // leaves the old watch as it is.
    if (client && m_watched.lock() != client) {
        // A new client (the first, or one after a lost server): the old one calls no more.
        m_watched = client;
        m_listenerId = client->AddLossListener([this](const std::string& reason) {
            // The notifier is copied under its mutex and called outside it, so a notifier that
            // calls SetLossNotifier does not deadlock.
            MIDILossNotifier notifier;
            {
                std::lock_guard lock(m_notifierMutex);
                notifier = m_notifier;
            }
            if (notifier)
                notifier(reason);
        });
    }
    return client;
}

std::vector<std::string> CJackMidiDriver::Ports(const std::shared_ptr<CJackClient>& client,
                                                unsigned long flags) {
    return client ? client->OtherPorts(JACK_DEFAULT_MIDI_TYPE, flags) : std::vector<std::string>{};
}

std::vector<std::string> CJackMidiDriver::GetOutputNames() {
    // Our outputs write to other clients' input ports, hence the flipped flag.
    return Ports(Client(), JackPortIsInput);
}

std::vector<std::string> CJackMidiDriver::GetInputNames() {
    return Ports(Client(), JackPortIsOutput);
}

std::unique_ptr<IMIDIOutBackend> CJackMidiDriver::OpenOutput(std::size_t index) {
    const auto client = Client();
    // The index counts into the list as it is at this open, not as it was at the last listing.
    const auto names = Ports(client, JackPortIsInput);
    if (index >= names.size())
        throw CMIDIOutException("The MIDI output port is no longer there.");
    return std::make_unique<CJackMidiOutPort>(client, names[index]);
}

std::unique_ptr<IMIDIInBackend> CJackMidiDriver::OpenInput(std::size_t index) {
    const auto client = Client();
    const auto names = Ports(client, JackPortIsOutput);
    if (index >= names.size())
        throw CMIDIInException("The MIDI input port is no longer there.");
    return std::make_unique<CJackMidiInPort>(client, names[index]);
}

} // namespace midi

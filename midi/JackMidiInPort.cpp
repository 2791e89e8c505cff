/*
 * Registers an input port on the shared client, connects the named source to it, and joins the
 * client's process cycle, where Process hands each event to the callback on JACK's thread. Start
 * and Stop flip an atomic flag; m_callbackMutex keeps Start from replacing the callback while
 * Process uses it. The destructor leaves the cycle before unregistering, so Process never reads a
 * freed port.
 */
#include "JackMidiInPort.h"

#include "JackClient.h"
#include "MIDIInException.h"

#include <jack/jack.h>
#include <jack/midiport.h>

namespace midi {

CJackMidiInPort::CJackMidiInPort(std::shared_ptr<CJackClient> client, const std::string& source)
    : m_client(std::move(client)) {
    m_port = m_client->RegisterPort("in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput);
    if (m_port == nullptr)
        throw CMIDIInException("JACK refused a new MIDI input port for " + source + ".");
    // A throwing constructor runs no destructor, so the port is unregistered here.
    if (!m_client->Connect(source, m_client->PortName(m_port))) {
        m_client->UnregisterPort(m_port);
        throw CMIDIInException("The MIDI input " + source +
                               " could not be connected: it is no longer there.");
    }
    // Added last, so Process only ever sees a registered, connected port.
    m_client->AddProcessor(this);
}

CJackMidiInPort::~CJackMidiInPort() {
    m_client->RemoveProcessor(this); // waits for a delivery under way
    m_client->UnregisterPort(m_port);
}

void CJackMidiInPort::Start(MIDIInCallback callback) {
    if (IsLost())
        throw CMIDIInException("The JACK server has stopped.");
    std::lock_guard lock(m_callbackMutex);
    m_callback = std::move(callback);
    m_started.store(true);
}

void CJackMidiInPort::Stop() {
    // Takes no lock and does not wait: Process checks the flag before each event, so delivery can
    // end within a cycle.
    m_started.store(false);
}

bool CJackMidiInPort::IsLost() const {
    return !m_client->IsAlive();
}

void CJackMidiInPort::Process(std::uint32_t frames) {
    if (!m_started.load())
        return;
    void* buffer = jack_port_get_buffer(m_port, frames);
    const std::uint32_t count = jack_midi_get_event_count(buffer);
    std::lock_guard lock(m_callbackMutex);
    for (std::uint32_t i = 0; i < count && m_started.load(); ++i) {
        jack_midi_event_t event;
        // Unreadable or empty events are skipped.
        if (jack_midi_event_get(&event, buffer, i) == 0 && event.size > 0)
            m_callback(event.buffer, event.size);
    }
}

} // namespace midi

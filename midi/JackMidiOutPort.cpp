/*
 * Lets senders on any thread queue packed short messages under m_writerMutex, while Process on
 * JACK's thread writes them into the port buffer. A message leaves the queue only once written, so
 * what does not fit waits for the next cycle. Until the new connection shows, the queue is held
 * for up to m_settleFrames frames.
 */
#include "JackMidiOutPort.h"

#include "JackClient.h"
#include "MIDIOutException.h"
#include "ShortMsg.h"

#include <jack/jack.h>
#include <jack/midiport.h>

#include <algorithm>
#include <cstring>

namespace midi {

namespace {

// When full, Send throws rather than wait.
constexpr std::size_t kQueueLength = 1024; // a burst far beyond any quiz's

} // namespace

// The settle time is a fifth of a second: at 48000 Hz, 9600 frames.
CJackMidiOutPort::CJackMidiOutPort(std::shared_ptr<CJackClient> client,
                                   const std::string& destination)
    : m_client(std::move(client)), m_destination(destination), m_queue(kQueueLength),
      m_settleFrames(m_client->SampleRate() / 5) {
    m_port = m_client->RegisterPort("out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput);
    if (m_port == nullptr)
        throw CMIDIOutException("JACK refused a new MIDI output port for " + destination + ".");
    if (!m_client->Connect(m_client->PortName(m_port), destination)) {
        m_client->UnregisterPort(m_port);
        throw CMIDIOutException("The MIDI output " + destination +
                                " could not be connected: it is no longer there.");
    }
    m_client->AddProcessor(this);
}

CJackMidiOutPort::~CJackMidiOutPort() {
    m_client->RemoveProcessor(this);
    m_client->UnregisterPort(m_port);
}

bool CJackMidiOutPort::IsLost() const {
    return !m_client->IsAlive();
}

void CJackMidiOutPort::Send(std::uint32_t packed) {
    const CShortMsg msg(packed);
    // Checked on the sender's thread, so Process never meets a zero length.
    if (CShortMsg::LengthForStatus(msg.GetStatus()) == 0)
        throw CMIDIOutException("The MIDI message has no valid status byte.");
    if (IsLost())
        throw CMIDIOutException("The JACK server has stopped; " + m_destination + " is gone.");
    std::lock_guard lock(m_writerMutex);
    // Push fails only when the queue is full, as happens once Process stops draining it.
    if (!m_queue.Push(packed))
        throw CMIDIOutException("The MIDI output " + m_destination +
                                " is not taking messages: JACK has stopped reading them.");
}

void CJackMidiOutPort::Process(std::uint32_t frames) {
    void* buffer = jack_port_get_buffer(m_port, frames);
    // JACK expects an output MIDI buffer cleared each cycle, even when nothing is written.
    jack_midi_clear_buffer(buffer);
    if (m_settleFrames > 0) {
        if (jack_port_connected(m_port) == 0) {
            // With 9600 frames and 256-frame cycles, 38 unconnected cycles pass before sending;
            // min stops the unsigned count wrapping below zero.
            m_settleFrames -= std::min(m_settleFrames, frames);
            return;
        }
        // Once connected, settling is over for good; a later disconnection does not restart it.
        m_settleFrames = 0;
    }
    std::uint32_t packed = 0;
    while (m_queue.Peek(packed)) {
        const CShortMsg msg(packed);
        const std::size_t length = CShortMsg::LengthForStatus(msg.GetStatus());
        // All messages go at frame 0, in queue order.
        if (jack_midi_event_write(buffer, 0, msg.GetBytes(), length) != 0)
            break; // this cycle's buffer is full: the rest goes out in the next
        m_queue.Pop();
    }
}

} // namespace midi

#include "JackMidiOutPort.h"

#include "JackClient.h"
#include "MIDIOutException.h"
#include "ShortMsg.h"

#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>

#include <algorithm>
#include <cstring>

namespace midi {

namespace {

constexpr std::size_t kQueueBytes = 4096; // 1023 messages: a burst far beyond any quiz's
constexpr std::size_t kMessageBytes = sizeof(std::uint32_t);

} // namespace

CJackMidiOutPort::CJackMidiOutPort(std::shared_ptr<CJackClient> client,
                                   const std::string& destination)
    : m_client(std::move(client)), m_destination(destination),
      m_settleFrames(m_client->SampleRate() / 5) {
    m_queue = jack_ringbuffer_create(kQueueBytes);
    if (m_queue == nullptr)
        throw CMIDIOutException("Out of memory for the MIDI output " + destination + ".");
    m_port = m_client->RegisterPort("out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput);
    if (m_port == nullptr) {
        jack_ringbuffer_free(m_queue);
        throw CMIDIOutException("JACK refused a new MIDI output port for " + destination + ".");
    }
    if (!m_client->Connect(m_client->PortName(m_port), destination)) {
        m_client->UnregisterPort(m_port);
        jack_ringbuffer_free(m_queue);
        throw CMIDIOutException("The MIDI output " + destination +
                                " could not be connected: it is no longer there.");
    }
    m_client->AddProcessor(this);
}

CJackMidiOutPort::~CJackMidiOutPort() {
    m_client->RemoveProcessor(this);
    m_client->UnregisterPort(m_port);
    jack_ringbuffer_free(m_queue);
}

bool CJackMidiOutPort::IsLost() const {
    return !m_client->IsAlive();
}

void CJackMidiOutPort::Send(std::uint32_t packed) {
    const CShortMsg msg(packed);
    if (CShortMsg::LengthForStatus(msg.GetStatus()) == 0)
        throw CMIDIOutException("The MIDI message has no valid status byte.");
    if (IsLost())
        throw CMIDIOutException("The JACK server has stopped; " + m_destination + " is gone.");
    std::lock_guard lock(m_writerMutex);
    if (jack_ringbuffer_write_space(m_queue) < kMessageBytes)
        throw CMIDIOutException("The MIDI output " + m_destination +
                                " is not taking messages: JACK has stopped reading them.");
    jack_ringbuffer_write(m_queue, reinterpret_cast<const char*>(msg.GetBytes()), kMessageBytes);
}

void CJackMidiOutPort::Process(std::uint32_t frames) {
    void* buffer = jack_port_get_buffer(m_port, frames);
    jack_midi_clear_buffer(buffer);
    if (m_settleFrames > 0) {
        if (jack_port_connected(m_port) == 0) {
            m_settleFrames -= std::min(m_settleFrames, frames);
            return;
        }
        m_settleFrames = 0;
    }
    std::uint8_t bytes[kMessageBytes];
    while (jack_ringbuffer_read_space(m_queue) >= kMessageBytes) {
        jack_ringbuffer_peek(m_queue, reinterpret_cast<char*>(bytes), kMessageBytes);
        const std::size_t length = CShortMsg::LengthForStatus(bytes[0]);
        if (jack_midi_event_write(buffer, 0, bytes, length) != 0)
            break; // this cycle's buffer is full: the rest goes out in the next
        jack_ringbuffer_read_advance(m_queue, kMessageBytes);
    }
}

} // namespace midi

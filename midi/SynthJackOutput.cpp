/*
 * Registers two JACK audio output ports on a shared client and adds this object as a processor, so
 * each process cycle fills the ports from the synth engine. It also starts an asynchronous task
 * that connects the ports to the first two physical playback ports. The destructor waits for that
 * task before it removes the processor and unregisters the ports.
 */
#include "SynthJackOutput.h"

#include "JackClient.h"
#include "MIDIOutException.h"
#include "SynthEngine.h"
#include "platform/StartupTrace.h"

#include <jack/jack.h>

namespace midi {

CSynthJackOutput::CSynthJackOutput(std::shared_ptr<CJackClient> client, CSynthEngine& engine)
    : m_client(std::move(client)), m_engine(engine) {
    m_left = m_client->RegisterPort("left", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput);
    m_right = m_client->RegisterPort("right", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput);
    // If either registration fails, both handles are passed back to UnregisterPort before the
    // throw, so the client is not left holding half a pair.
    if (m_left == nullptr || m_right == nullptr) {
        m_client->UnregisterPort(m_left);
        m_client->UnregisterPort(m_right);
        throw CMIDIOutException("Built-in Synthesizer: JACK refused its audio ports.");
    }
    // Added only once both ports exist, so Process never asks for a buffer of a null port.
    m_client->AddProcessor(this);
    platform::TraceStartup("synthesizer: JACK ports registered");
    // To the speakers, as any JACK player would; a server without them still runs the synth.
    m_speakers =
        std::async(std::launch::async, [client = m_client, left = m_left, right = m_right] {
            const auto speakers =
                client->OtherPorts(JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput | JackPortIsPhysical);
            // With one playback port only the left channel is connected; with none, nothing is,
            // and the engine still renders into unconnected ports.
            if (speakers.size() >= 1)
                client->Connect(client->PortName(left), speakers[0]);
            if (speakers.size() >= 2)
                client->Connect(client->PortName(right), speakers[1]);
        });
}

CSynthJackOutput::~CSynthJackOutput() {
    m_speakers.wait(); // before the ports it connects go
    // Removed before the ports are unregistered, so no later cycle asks for the buffer of a port
    // that is gone.
    m_client->RemoveProcessor(this);
    m_client->UnregisterPort(m_left);
    m_client->UnregisterPort(m_right);
}

bool CSynthJackOutput::IsLost() const {
    return !m_client->IsAlive();
}

void CSynthJackOutput::Process(std::uint32_t frames) {
    // The buffers are this cycle's own, each holding frames floats; the engine writes both
    // channels straight into them.
    auto* left = static_cast<float*>(jack_port_get_buffer(m_left, frames));
    auto* right = static_cast<float*>(jack_port_get_buffer(m_right, frames));
    m_engine.Render(left, right, static_cast<int>(frames));
}

} // namespace midi

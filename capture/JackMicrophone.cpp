/*
 * Listens to another JACK client's audio output through an input port on the shared JACK client.
 * The constructor checks the source against ListNames, registers the port, connects it, and only
 * then adds a loss listener and registers as a processor. Start and Stop swap the sink and the
 * notifier under m_sinkMutex. Process runs on JACK's thread: it watches the port's connection,
 * then splits each period into blocks of at most MaxBlock. A loss, whether from the listener or
 * from a dropped connection, goes through Lose, which tells it at most once.
 */
#include "JackMicrophone.h"

#include "BlockSplitter.h"
#include "CaptureException.h"
#include "midi/JackClient.h"

#include <jack/jack.h>

#include <algorithm>

namespace capture {

std::vector<std::string> CJackMicrophone::ListNames() {
    const auto client = midi::CJackClient::Get();
    if (!client)
        return {};
    auto names = client->OtherPorts(JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput);
    // Our synthesizer's own outputs would hear the loudspeakers, not the learner.
    const std::string ours = std::string(midi::CJackClient::kName) + " ";
    // A prefix test: ports whose full names begin with our client's name followed by a space are
    // dropped.
    std::erase_if(names, [&](const std::string& n) { return n.rfind(ours, 0) == 0; });
    return names;
}

CJackMicrophone::CJackMicrophone(const std::string& source) : m_source(source) {
    m_client = midi::CJackClient::Get();
    if (!m_client)
        throw CCaptureException("The microphone \"" + source +
                                "\" is not there: no JACK server runs.");
    // Checking against the listing refuses an unknown name, or one of our own ports, before any
    // port is registered.
    const auto names = ListNames();
    if (std::find(names.begin(), names.end(), source) == names.end())
        throw CCaptureException("The microphone \"" + source + "\" is not there.");
    m_rate = m_client->SampleRate();
    m_port = m_client->RegisterPort(kPortName, JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput);
    if (m_port == nullptr)
        throw CCaptureException("JACK refused a new input port for the microphone \"" + source +
                                "\".");
    if (!m_client->Connect(source, m_client->PortName(m_port))) {
        // The new port is unregistered before the exception is raised, so a failed connection
        // leaves no stray port behind.
        m_client->UnregisterPort(m_port);
        throw CCaptureException("The microphone \"" + source +
                                "\" could not be connected: it is busy or no longer there.");
    }
    // Set before the processor is added, so the first Process call already checks the connection.
    m_connected.store(true);
    m_lossListener = m_client->AddLossListener([this](const std::string& reason) {
        Lose(reason + " The microphone \"" + m_source + "\" is lost with it.");
    });
    m_client->AddProcessor(this);
}

CJackMicrophone::~CJackMicrophone() {
    // The processor is removed before the port is unregistered, so that no Process call reads a
    // port that is gone.
    m_client->RemoveProcessor(this); // waits for a block under way
    m_client->RemoveLossListener(m_lossListener);
    m_client->UnregisterPort(m_port);
}

void CJackMicrophone::Start(BlockSink sink, LossNotifier lost) {
    // A source that went before Start, noticed by Process even while stopped, is refused here.
    if (m_lost.load() || !m_client->IsAlive())
        throw CCaptureException("The microphone \"" + m_source + "\" is lost.");
    std::lock_guard lock(m_sinkMutex);
    m_sink = std::move(sink);
    m_lostNotifier = std::move(lost);
    // The flag is set after the sink is in place; Process also checks the sink under the lock.
    m_started.store(true);
}

void CJackMicrophone::Stop() {
    // The flag is cleared first, so Process stops early. Taking the lock then waits out a delivery
    // that is already running.
    m_started.store(false);
    std::lock_guard lock(m_sinkMutex); // waits for a block or a loss under way
    m_sink = nullptr;
    m_lostNotifier = nullptr;
}

void CJackMicrophone::Process(std::uint32_t frames) {
    if (m_lost.load())
        return;
    // Our port's only connection is the source: none left means the source went.
    if (m_connected.load() && jack_port_connected(m_port) == 0) {
        Lose("The JACK port \"" + m_source + "\" of the microphone has gone.");
        return;
    }
    if (!m_started.load())
        return;
    const auto* samples = static_cast<const float*>(jack_port_get_buffer(m_port, frames));
    std::lock_guard lock(m_sinkMutex);
    if (m_sink)
        CBlockSplitter::Deliver(m_sink, samples, frames, MaxBlock());
}

void CJackMicrophone::Lose(const std::string& reason) {
    // Both the loss listener and Process can call this; the exchange lets only the first caller
    // tell the loss.
    if (m_lost.exchange(true))
        return;
    // Under the lock, so none is told once Stop has returned.
    std::lock_guard lock(m_sinkMutex);
    if (m_lostNotifier)
        m_lostNotifier(reason);
}

} // namespace capture

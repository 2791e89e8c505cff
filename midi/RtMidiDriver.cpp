#include "RtMidiDriver.h"

#include "MIDIInException.h"
#include "MIDIOutException.h"
#include "ShortMsg.h"

#include <RtMidi.h>

#if defined(__linux__)
#include <unistd.h>
#endif

#include <algorithm>
#include <mutex>

namespace midi {

namespace {

constexpr const char* kInClient = "Harmovo In";
constexpr const char* kOutClient = "Harmovo Out";

struct SPort {
    RtMidi::Api api;
    unsigned index;
    std::string name;
};

// Keeps RtMidi's errors for us instead of printing them; warnings are dropped.
void RecordError(RtMidiError::Type type, const std::string& text, void* userData) {
    if (type == RtMidiError::WARNING || type == RtMidiError::DEBUG_WARNING)
        return;
    *static_cast<std::string*>(userData) = text;
}

// The APIs worth asking now. RtMidi prints and throws when the ALSA sequencer is missing,
// and its unspecified API throws, so each is tried on its own. JACK is left to our own
// driver: RtMidi's hangs a sender and crashes on close when the server stops.
std::vector<RtMidi::Api> AvailableApis() {
    std::vector<RtMidi::Api> compiled;
    RtMidi::getCompiledApi(compiled);
    auto has = [&](RtMidi::Api api) {
        return std::find(compiled.begin(), compiled.end(), api) != compiled.end();
    };
    std::vector<RtMidi::Api> apis;
#if defined(__linux__)
    if (has(RtMidi::LINUX_ALSA) && ::access("/dev/snd/seq", R_OK | W_OK) == 0)
        apis.push_back(RtMidi::LINUX_ALSA);
#endif
    for (RtMidi::Api api : compiled) {
        if (api != RtMidi::LINUX_ALSA && api != RtMidi::UNIX_JACK && api != RtMidi::RTMIDI_DUMMY)
            apis.push_back(api);
    }
    return apis;
}

bool IsOurs(const std::string& name) {
    return name.rfind("Harmovo ", 0) == 0;
}

template <class TMidi> std::vector<SPort> ListPorts(const char* clientName) {
    std::vector<SPort> ports;
    for (RtMidi::Api api : AvailableApis()) {
        try {
            std::string error;
            TMidi midi(api, clientName);
            midi.setErrorCallback(RecordError, &error);
            const unsigned count = midi.getPortCount();
            for (unsigned i = 0; i < count && error.empty(); ++i) {
                std::string name = midi.getPortName(i);
                if (error.empty() && !name.empty() && !IsOurs(name))
                    ports.push_back({api, i, std::move(name)});
            }
        } catch (const RtMidiError&) {
            // A driver that cannot be reached has no ports.
        }
    }
    return ports;
}

std::vector<std::string> Names(const std::vector<SPort>& ports) {
    std::vector<std::string> names;
    for (const SPort& port : ports)
        names.push_back(port.name);
    return names;
}

class CRtMidiOutPort : public IMIDIOutBackend {
public:
    explicit CRtMidiOutPort(const SPort& port) : m_midi(port.api, kOutClient) {
        m_midi.setErrorCallback(RecordError, &m_error);
        m_midi.openPort(port.index, "out");
        if (!m_error.empty())
            throw CMIDIOutException(m_error);
    }

    void Send(std::uint32_t packed) override {
        const CShortMsg msg(packed);
        const std::size_t length = CShortMsg::LengthForStatus(msg.GetStatus());
        if (length == 0)
            throw CMIDIOutException("The MIDI message has no valid status byte.");
        std::lock_guard lock(m_sendMutex);
        m_error.clear();
        m_midi.sendMessage(msg.GetBytes(), length);
        if (!m_error.empty())
            throw CMIDIOutException(m_error);
    }

private:
    // Senders take turns: the question player, the piano and the echo on the input's thread
    // send at once, and RtMidi's ALSA output encodes each message through one shared buffer
    // and encoder, as the error text is one string.
    std::mutex m_sendMutex;
    std::string m_error; // before m_midi: RtMidi reports into it until it is gone
    RtMidiOut m_midi;
};

class CRtMidiInPort : public IMIDIInBackend {
public:
    explicit CRtMidiInPort(const SPort& port) : m_midi(port.api, kInClient) {
        m_midi.setErrorCallback(RecordError, &m_error);
        // Delivery stays wired for the port's whole life; Start and Stop only gate it.
        m_midi.setCallback(&CRtMidiInPort::OnInput, this);
        // Everything comes through: the device's parser sorts SysEx, clock and sensing out
        // the same way for every driver.
        m_midi.ignoreTypes(false, false, false);
        m_midi.openPort(port.index, "in");
        if (!m_error.empty())
            throw CMIDIInException(m_error);
    }

    void Start(MIDIInCallback callback) override {
        std::lock_guard lock(m_mutex);
        m_callback = std::move(callback);
    }

    void Stop() override {
        std::lock_guard lock(m_mutex); // waits for a delivery under way
        m_callback = nullptr;
    }

private:
    static void OnInput(double, std::vector<unsigned char>* message, void* userData) {
        auto* self = static_cast<CRtMidiInPort*>(userData);
        std::lock_guard lock(self->m_mutex);
        if (self->m_callback && message != nullptr && !message->empty())
            self->m_callback(message->data(), message->size());
    }

    std::string m_error;
    std::mutex m_mutex;
    MIDIInCallback m_callback;
    RtMidiIn m_midi; // last: closed first, while the members its thread uses still exist
};

} // namespace

CRtMidiDriver::CRtMidiDriver() = default;

std::vector<std::string> CRtMidiDriver::GetOutputNames() {
    return Names(ListPorts<RtMidiOut>(kOutClient));
}

std::vector<std::string> CRtMidiDriver::GetInputNames() {
    return Names(ListPorts<RtMidiIn>(kInClient));
}

std::unique_ptr<IMIDIOutBackend> CRtMidiDriver::OpenOutput(std::size_t index) {
    const auto ports = ListPorts<RtMidiOut>(kOutClient);
    if (index >= ports.size())
        throw CMIDIOutException("The MIDI output port is no longer there.");
    try {
        return std::make_unique<CRtMidiOutPort>(ports[index]);
    } catch (const RtMidiError& error) {
        throw CMIDIOutException(error.getMessage());
    }
}

std::unique_ptr<IMIDIInBackend> CRtMidiDriver::OpenInput(std::size_t index) {
    const auto ports = ListPorts<RtMidiIn>(kInClient);
    if (index >= ports.size())
        throw CMIDIInException("The MIDI input port is no longer there.");
    try {
        return std::make_unique<CRtMidiInPort>(ports[index]);
    } catch (const RtMidiError& error) {
        throw CMIDIInException(error.getMessage());
    }
}

} // namespace midi

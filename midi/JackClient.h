#pragma once
// The one JACK client of this process, shared by every JACK port we open (MIDI in and out,
// the synthesizer's audio) and by the port listings, so a listing costs no new client.
//
// A JACK server can stop under us. libjack then crashes in jack_port_unregister and
// jack_client_close and can hang a writer, so a client whose server went is abandoned: it
// is marked dead once (from jack_on_info_shutdown or a failed call), its loss listeners are
// told, and nothing is asked of it again. The next Get() connects afresh, so a server that
// comes back is found without a restart.

#include "JackProcessor.h"
#include "LossListeners.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct _jack_client;
struct _jack_port;

namespace midi {

class CJackClient {
public:
    static constexpr const char* kName = "Harmovo";

    // The live client, connecting to a running server (never starting one) when there is no
    // live client yet. nullptr when no server answers.
    static std::shared_ptr<CJackClient> Get();

    ~CJackClient();
    CJackClient(const CJackClient&) = delete;
    CJackClient& operator=(const CJackClient&) = delete;

    bool IsAlive() const { return m_alive.load(); }
    std::uint32_t SampleRate() const { return m_sampleRate; }
    // The client's name as the server knows it (another instance makes it "Harmovo-01").
    const std::string& Name() const { return m_name; }

    // Full names of the other clients' ports of a type ("8 bit raw midi", "32 bit float mono
    // audio") with all the given JackPortFlags; empty once dead.
    std::vector<std::string> OtherPorts(const char* type, unsigned long flags) const;

    // Registers a port named base (or base-2, base-3 ... when taken); nullptr on failure.
    _jack_port* RegisterPort(const std::string& base, const char* type, unsigned long flags);
    // Unregisters a port, or leaves it be when the client is dead.
    void UnregisterPort(_jack_port* port);
    // Connects two ports by full name; false when the server refuses.
    bool Connect(const std::string& source, const std::string& destination);
    std::string PortName(_jack_port* port) const;

    // Processors run in stage order in each cycle until removed. RemoveProcessor waits for a
    // cycle under way, so a removed processor is never called again.
    void AddProcessor(IJackProcessor* processor);
    void RemoveProcessor(IJackProcessor* processor);

    // Listeners are told once, on libjack's thread, when the server goes. Removing waits for
    // a call under way. The id is for RemoveLossListener.
    int AddLossListener(MIDILossNotifier listener);
    void RemoveLossListener(int id);

    // Marks the client dead after a call failed in a way only a lost server explains.
    void MarkDead(const std::string& reason);

private:
    explicit CJackClient(_jack_client* client);

    // The process callback (jack_nframes_t is 32 bits).
    static int OnProcess(std::uint32_t frames, void* self);

    _jack_client* m_client;
    std::string m_name;
    std::uint32_t m_sampleRate = 0;
    std::atomic<bool> m_alive{true};

    // Port listings, registrations and connections, one at a time: libjack's view of the
    // ports is not safe against a registration on another thread (it aborts on a port that
    // is half made), and the window lists ports while the synthesizer registers its own.
    mutable std::mutex m_portMutex;
    std::mutex m_processMutex; // the processors, against the process thread
    std::vector<IJackProcessor*> m_processors;

    CLossListeners m_lossListeners;
};

} // namespace midi

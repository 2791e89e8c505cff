#include "JackClient.h"

#include "JackProbe.h"

#include <jack/jack.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string_view>
#include <thread>

namespace midi {

namespace {

// The current client. Never destroyed: a live client is kept for the life of the process
// (a listing must not pay for a new client), and closing one in a static destructor would
// race libjack's own teardown.
struct SHolder {
    std::mutex m_mutex;
    std::shared_ptr<CJackClient> m_client;
};

SHolder& Holder() {
    static auto* holder = new SHolder;
    return *holder;
}

void ShutdownCallback(jack_status_t, const char* reason, void* self) {
    static_cast<CJackClient*>(self)->MarkDead(reason != nullptr && *reason != '\0'
                                                  ? std::string("The JACK server has stopped (") +
                                                        reason + ")."
                                                  : "The JACK server has stopped.");
}

} // namespace

std::shared_ptr<CJackClient> CJackClient::Get() {
    SHolder& holder = Holder();
    std::lock_guard lock(holder.m_mutex);
    if (holder.m_client && holder.m_client->IsAlive())
        return holder.m_client;

    CJackProbe::PrepareEnvironment();
    jack_status_t status{};
    jack_client_t* handle = jack_client_open(kName, JackNoStartServer, &status);
    if (handle == nullptr)
        return nullptr;
    std::shared_ptr<CJackClient> client(new CJackClient(handle));
    jack_set_process_callback(handle, &CJackClient::OnProcess, client.get());
    jack_on_info_shutdown(handle, ShutdownCallback, client.get());
    if (jack_activate(handle) != 0) {
        jack_client_close(handle);
        client->m_alive.store(false);
        return nullptr;
    }
    // A dead predecessor stays with whoever still holds it; it is never closed.
    holder.m_client = client;
    return client;
}

CJackClient::CJackClient(jack_client_t* client)
    : m_client(client), m_name(jack_get_client_name(client)),
      m_sampleRate(jack_get_sample_rate(client)) {}

CJackClient::~CJackClient() {
    // A dead client is abandoned: libjack crashes closing it.
    if (m_alive.load()) {
        jack_deactivate(m_client);
        jack_client_close(m_client);
    }
}

std::vector<std::string> CJackClient::OtherPorts(const char* type, unsigned long flags) const {
    std::vector<std::string> names;
    if (!IsAlive())
        return names;
    // Ours are told by their client's name: each port looked up by name would cost a walk of
    // every port slot of the server, a page apart in its shared memory (tens of milliseconds
    // on a busy machine, with this lock held against the synthesizer's registration).
    const std::string mine = m_name + ":";
    std::lock_guard lock(m_portMutex);
    const char** ports = jack_get_ports(m_client, nullptr, type, flags);
    if (ports == nullptr)
        return names;
    for (const char** name = ports; *name != nullptr; ++name) {
        if (std::string_view(*name).substr(0, mine.size()) != mine)
            names.emplace_back(*name);
    }
    jack_free(ports);
    return names;
}

jack_port_t* CJackClient::RegisterPort(const std::string& base, const char* type,
                                       unsigned long flags) {
    std::lock_guard lock(m_portMutex);
    for (int n = 1; n < 100 && IsAlive(); ++n) {
        const std::string name = n == 1 ? base : base + "-" + std::to_string(n);
        if (jack_port_t* port = jack_port_register(m_client, name.c_str(), type, flags, 0))
            return port;
        // Taken already: the next name. Looked up only then, as each lookup walks every
        // port slot of the server.
        if (jack_port_by_name(m_client, (m_name + ":" + name).c_str()) == nullptr)
            return nullptr;
    }
    return nullptr;
}

void CJackClient::UnregisterPort(jack_port_t* port) {
    std::lock_guard lock(m_portMutex);
    if (port != nullptr && IsAlive())
        jack_port_unregister(m_client, port);
}

bool CJackClient::Connect(const std::string& source, const std::string& destination) {
    // A client's ports are listed as soon as they are registered, but JACK connects them only
    // once the client is active, a moment later: a refusal is retried, briefly.
    constexpr int kAttempts = 5;
    for (int attempt = 0; attempt < kAttempts && IsAlive(); ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::unique_lock lock(m_portMutex);
        const int result = jack_connect(m_client, source.c_str(), destination.c_str());
        lock.unlock();
        if (result == 0 || result == EEXIST)
            return true;
    }
    return false;
}

std::string CJackClient::PortName(jack_port_t* port) const {
    std::lock_guard lock(m_portMutex);
    return port != nullptr ? jack_port_name(port) : "";
}

void CJackClient::AddProcessor(IJackProcessor* processor) {
    std::lock_guard lock(m_processMutex);
    const auto stage = processor->GetStage();
    const auto at = std::find_if(m_processors.begin(), m_processors.end(),
                                 [&](IJackProcessor* p) { return p->GetStage() > stage; });
    m_processors.insert(at, processor);
}

void CJackClient::RemoveProcessor(IJackProcessor* processor) {
    std::lock_guard lock(m_processMutex); // waits for the cycle under way
    std::erase(m_processors, processor);
}

int CJackClient::OnProcess(std::uint32_t frames, void* self) {
    auto* client = static_cast<CJackClient*>(self);
    std::lock_guard lock(client->m_processMutex);
    for (IJackProcessor* processor : client->m_processors)
        processor->Process(frames);
    return 0;
}

int CJackClient::AddLossListener(MIDILossNotifier listener) {
    return m_lossListeners.Add(std::move(listener));
}

void CJackClient::RemoveLossListener(int id) {
    m_lossListeners.Remove(id);
}

void CJackClient::MarkDead(const std::string& reason) {
    if (m_alive.exchange(false))
        m_lossListeners.Notify(reason);
}

} // namespace midi

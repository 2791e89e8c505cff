/*
 * Keeps all driver state in one CState that the driver and each port share, so open ports still
 * work after the driver is gone. Every open captures the current generation, and SimulateLoss
 * bumps it, which marks every earlier port lost. Sends are appended with their time under m_mutex,
 * and waiters are woken. Inject calls a started callback under m_deliveryMutex, which an in port's
 * destructor also takes, so closing waits for a delivery under way while Stop does not.
 */
#include "LoopbackMIDI.h"

#include "MIDISystem.h"

#include "MIDIInException.h"
#include "MIDIOutException.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace midi {

// Shared with the open ports, which may outlive a test's expectations of the driver.
class CLoopbackMIDI::CState {
public:
    // Set at construction and read afterwards without the lock.
    std::vector<std::string> m_outputNames;
    std::vector<std::string> m_inputNames;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_sentChanged;
    std::string m_openError, m_startError, m_sendError;
    std::vector<SSent> m_sent;
    std::vector<std::string> m_calls;
    // Sized once to the input count; a port's index picks its slot.
    std::vector<MIDIInCallback> m_callbacks; // per input port, empty when not started
    // Held while a callback is called; closing a port waits on it, stopping one does not.
    std::mutex m_deliveryMutex;
    MIDILossNotifier m_lossNotifier;
    int m_generation = 0; // ports of an earlier generation are lost

    bool IsLost(int generation) const {
        std::lock_guard lock(m_mutex);
        return generation != m_generation;
    }

    void Log(std::string call) {
        std::lock_guard lock(m_mutex);
        m_calls.push_back(std::move(call));
    }
};

class CLoopbackMIDI::COutPort : public IMIDIOutBackend {
public:
    COutPort(std::shared_ptr<CState> state, std::size_t port, int generation)
        : m_state(std::move(state)), m_port(port), m_generation(generation) {}
    ~COutPort() override { m_state->Log("close out " + std::to_string(m_port)); }

    // The time is taken before the lock, so waiting for it is not counted in the recorded arrival.
    void Send(std::uint32_t packed) override {
        const auto now = std::chrono::steady_clock::now();
        {
            std::lock_guard lock(m_state->m_mutex);
            // A set send error is reported even for a lost port.
            if (!m_state->m_sendError.empty())
                throw CMIDIOutException(m_state->m_sendError);
            if (m_generation != m_state->m_generation)
                throw CMIDIOutException("The loopback port is lost.");
            m_state->m_sent.push_back({m_port, packed, now});
        }
        // Notified after unlocking, so a woken waiter can take the mutex at once.
        m_state->m_sentChanged.notify_all();
    }

    bool IsLost() const override { return m_state->IsLost(m_generation); }

private:
    std::shared_ptr<CState> m_state;
    std::size_t m_port;
    int m_generation;
};

class CLoopbackMIDI::CInPort : public IMIDIInBackend {
public:
    CInPort(std::shared_ptr<CState> state, std::size_t port, int generation)
        : m_state(std::move(state)), m_port(port), m_generation(generation) {}
    ~CInPort() override {
        // Clearing the slot first stops new deliveries; taking the delivery mutex then waits for
        // one that already copied the callback.
        Stop();
        std::lock_guard delivery(m_state->m_deliveryMutex); // a delivery under way ends first
        m_state->Log("close in " + std::to_string(m_port));
    }

    void Start(MIDIInCallback callback) override {
        std::lock_guard lock(m_state->m_mutex);
        if (!m_state->m_startError.empty())
            throw CMIDIInException(m_state->m_startError);
        if (m_generation != m_state->m_generation)
            throw CMIDIInException("The loopback port is lost.");
        // Starting again replaces the callback and logs another start.
        m_state->m_callbacks[m_port] = std::move(callback);
        m_state->m_calls.push_back("start in " + std::to_string(m_port));
    }

    void Stop() override {
        std::lock_guard lock(m_state->m_mutex);
        // Stopping twice, or after a loss (which clears the slots), logs nothing.
        if (!m_state->m_callbacks[m_port])
            return;
        m_state->m_callbacks[m_port] = nullptr;
        m_state->m_calls.push_back("stop in " + std::to_string(m_port));
    }

    bool IsLost() const override { return m_state->IsLost(m_generation); }

private:
    std::shared_ptr<CState> m_state;
    std::size_t m_port;
    int m_generation;
};

CLoopbackMIDI::CLoopbackMIDI(std::vector<std::string> outputNames,
                             std::vector<std::string> inputNames)
    : m_state(std::make_shared<CState>()) {
    m_state->m_outputNames = std::move(outputNames);
    m_state->m_inputNames = std::move(inputNames);
    m_state->m_callbacks.resize(m_state->m_inputNames.size());
}

CLoopbackMIDI::~CLoopbackMIDI() = default;

std::vector<std::string> CLoopbackMIDI::GetOutputNames() {
    return m_state->m_outputNames;
}

std::vector<std::string> CLoopbackMIDI::GetInputNames() {
    return m_state->m_inputNames;
}

std::unique_ptr<IMIDIOutBackend> CLoopbackMIDI::OpenOutput(std::size_t index) {
    std::lock_guard lock(m_state->m_mutex);
    if (!m_state->m_openError.empty())
        throw CMIDIOutException(m_state->m_openError);
    m_state->m_calls.push_back("open out " + std::to_string(index));
    // The port keeps the generation now current; after SimulateLoss it reports itself lost.
    return std::make_unique<COutPort>(m_state, index, m_state->m_generation);
}

std::unique_ptr<IMIDIInBackend> CLoopbackMIDI::OpenInput(std::size_t index) {
    std::lock_guard lock(m_state->m_mutex);
    if (!m_state->m_openError.empty())
        throw CMIDIInException(m_state->m_openError);
    m_state->m_calls.push_back("open in " + std::to_string(index));
    return std::make_unique<CInPort>(m_state, index, m_state->m_generation);
}

void CLoopbackMIDI::SetLossNotifier(MIDILossNotifier notifier) {
    std::lock_guard lock(m_state->m_mutex);
    m_state->m_lossNotifier = std::move(notifier);
}

void CLoopbackMIDI::SimulateLoss(const std::string& reason) {
    MIDILossNotifier notifier;
    {
        std::lock_guard lock(m_state->m_mutex);
        ++m_state->m_generation;
        // Cleared slots make Inject return false for the lost ports.
        std::fill(m_state->m_callbacks.begin(), m_state->m_callbacks.end(), nullptr);
        m_state->m_calls.push_back("lost");
        notifier = m_state->m_lossNotifier;
    }
    // Called outside m_mutex, so the notifier can call back into the driver.
    if (notifier)
        notifier(reason);
}

void CLoopbackMIDI::SetOpenError(std::string text) {
    std::lock_guard lock(m_state->m_mutex);
    m_state->m_openError = std::move(text);
}

void CLoopbackMIDI::SetStartError(std::string text) {
    std::lock_guard lock(m_state->m_mutex);
    m_state->m_startError = std::move(text);
}

void CLoopbackMIDI::SetSendError(std::string text) {
    std::lock_guard lock(m_state->m_mutex);
    m_state->m_sendError = std::move(text);
}

bool CLoopbackMIDI::Inject(std::size_t port, const std::vector<std::uint8_t>& bytes) {
    // The callback is copied out and called outside m_mutex, so it can call Start or Stop; a Stop
    // made after the copy does not prevent this call.
    std::lock_guard delivery(m_state->m_deliveryMutex);
    MIDIInCallback callback;
    {
        std::lock_guard lock(m_state->m_mutex);
        if (port >= m_state->m_callbacks.size() || !m_state->m_callbacks[port])
            return false;
        callback = m_state->m_callbacks[port];
    }
    callback(bytes.data(), bytes.size());
    return true;
}

std::vector<CLoopbackMIDI::SSent> CLoopbackMIDI::Sent() const {
    std::lock_guard lock(m_state->m_mutex);
    return m_state->m_sent;
}

void CLoopbackMIDI::ClearSent() {
    std::lock_guard lock(m_state->m_mutex);
    m_state->m_sent.clear();
}

bool CLoopbackMIDI::WaitForSent(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_state->m_mutex);
    // The predicate makes this return true once count is reached, at once for count 0, and false
    // only on timeout.
    return m_state->m_sentChanged.wait_for(lock, timeout,
                                           [&] { return m_state->m_sent.size() >= count; });
}

std::vector<std::string> CLoopbackMIDI::Calls() const {
    std::lock_guard lock(m_state->m_mutex);
    return m_state->m_calls;
}

std::unique_ptr<CMIDISystem> CLoopbackMIDI::CreateSystem(std::vector<std::string> outputNames,
                                                         std::vector<std::string> inputNames,
                                                         CLoopbackMIDI*& loopback) {
    auto driver = std::make_unique<CLoopbackMIDI>(std::move(outputNames), std::move(inputNames));
    // The pointer stays valid while the returned system owns the driver.
    loopback = driver.get();
    std::vector<std::unique_ptr<IMIDIDriver>> drivers;
    drivers.push_back(std::move(driver));
    return std::make_unique<CMIDISystem>(std::move(drivers));
}

} // namespace midi

#pragma once
// An in-memory MIDI driver for tests and benchmarks: records every message sent to its
// outputs with the time it arrived, injects input into its started inputs through the same
// path as real input, and can be told to refuse opens, starts and sends, or to lose its open
// ports as a stopped MIDI server would. Like JACK's, its Stop does not wait for a delivery
// under way; closing a port does.

#include "MIDIDriver.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace midi {

class CMIDISystem;

class CLoopbackMIDI : public IMIDIDriver {
public:
    struct SSent {
        std::size_t port = 0;
        std::uint32_t packed = 0;
        std::chrono::steady_clock::time_point time;
    };

    CLoopbackMIDI(std::vector<std::string> outputNames, std::vector<std::string> inputNames);

    // A MIDI system whose only driver is a new loopback with these ports; loopback is set to
    // that driver, which the system owns.
    static std::unique_ptr<CMIDISystem> CreateSystem(std::vector<std::string> outputNames,
                                                     std::vector<std::string> inputNames,
                                                     CLoopbackMIDI*& loopback);
    ~CLoopbackMIDI() override;

    std::vector<std::string> GetOutputNames() override;
    std::vector<std::string> GetInputNames() override;
    std::unique_ptr<IMIDIOutBackend> OpenOutput(std::size_t index) override;
    std::unique_ptr<IMIDIInBackend> OpenInput(std::size_t index) override;
    void SetLossNotifier(MIDILossNotifier notifier) override;

    // Loses every port open now (they take nothing more) and tells the loss notifier, on the
    // calling thread. Ports opened afterwards work.
    void SimulateLoss(const std::string& reason);

    // A non-empty text makes the next opens / starts / sends fail with it; empty clears it.
    void SetOpenError(std::string text);
    void SetStartError(std::string text);
    void SetSendError(std::string text);

    // Hands bytes to input port `port` as its driver thread would, on the calling thread.
    // False when that port is not started.
    bool Inject(std::size_t port, const std::vector<std::uint8_t>& bytes);

    std::vector<SSent> Sent() const;
    void ClearSent();
    // Waits until at least count messages have been sent or the timeout passes.
    bool WaitForSent(std::size_t count, std::chrono::milliseconds timeout) const;
    // The driver calls so far, e.g. "open out 0", "start in 1", "stop in 1", "close in 1".
    std::vector<std::string> Calls() const;

private:
    class CState;
    class COutPort;
    class CInPort;
    std::shared_ptr<CState> m_state;
};

} // namespace midi

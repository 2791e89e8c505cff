#pragma once
// One MIDI input device: opened by id, started and stopped, handing each incoming message
// to its receiver on the input thread. Incoming bytes are checked here (CMIDIInParser): a
// message without a status byte or of the wrong length goes to OnShortMsgError, a SysEx cut
// short to OnLongMsgError, never further.

#include "MIDIDevCaps.h"
#include "MIDIInBackend.h"
#include "MIDIInParser.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>

namespace midi {

class CMIDIReceiver;
class CMIDISystem;

class CMIDIInDevice {
public:
    enum class State { Closed, Opened, Started };

    // Uses the installed MIDI system (CMIDISystem::Current()).
    CMIDIInDevice();
    explicit CMIDIInDevice(CMIDISystem& system);
    ~CMIDIInDevice();
    CMIDIInDevice(const CMIDIInDevice&) = delete;
    CMIDIInDevice& operator=(const CMIDIInDevice&) = delete;

    // Not owned; it must outlive the device's input (Stop or Close before destroying it).
    void SetReceiver(CMIDIReceiver& receiver);

    // Closes first. A refusal raises CMIDIInException and leaves the device Closed.
    void Open(std::uint32_t deviceId);
    // From Opened only; a refusal raises CMIDIInException and leaves the device Opened.
    void Start();
    // From Started only. Once it returns, the receiver is not called any more.
    void Stop();
    // Stops first when Started.
    void Close();
    // The id the device was opened with; raises CMIDIInException when it is Closed.
    std::uint32_t GetDeviceId() const;
    // Closed too once the port is lost (its MIDI server stopped); Close then releases it.
    State GetState() const;
    bool IsLost() const;

    static std::uint32_t GetDeviceCount();
    // Raises CMIDIInException for an id out of range.
    static void GetDeviceCaps(std::uint32_t deviceId, SMIDIDevCaps& caps);

private:
    // Runs on the backend's input thread.
    void Dispatch(const std::uint8_t* bytes, std::size_t count);
    void StopLocked();

    CMIDISystem& m_system;
    mutable std::mutex m_controlMutex; // one Open, Start, Stop or Close at a time; the port
    std::mutex m_dispatchMutex;        // held while the receiver is called; Stop waits on it
    std::unique_ptr<IMIDIInBackend> m_backend;
    std::atomic<CMIDIReceiver*> m_receiver{nullptr};
    std::atomic<std::uint32_t> m_deviceId{0};
    std::atomic<State> m_state{State::Closed};
    std::chrono::steady_clock::time_point m_startTime; // guarded by m_dispatchMutex
    CMIDIInParser m_parser;                            // guarded by m_dispatchMutex
};

} // namespace midi

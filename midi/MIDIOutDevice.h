#pragma once
// One MIDI output device: opened by id, closed, and used by any thread to send. A send
// never reaches a port that is being closed: the state and the port are guarded together.

#include "MIDIDevCaps.h"
#include "MIDIOutBackend.h"

#include <cstdint>
#include <memory>
#include <mutex>

namespace midi {

class CMIDISystem;

class CMIDIOutDevice {
public:
    enum class State { Closed, Opened };

    // Uses the installed MIDI system (CMIDISystem::Current()).
    CMIDIOutDevice();
    explicit CMIDIOutDevice(CMIDISystem& system);
    ~CMIDIOutDevice();
    CMIDIOutDevice(const CMIDIOutDevice&) = delete;
    CMIDIOutDevice& operator=(const CMIDIOutDevice&) = delete;

    // Closes first when open. A refusal raises CMIDIOutException and leaves the device Closed.
    void Open(std::uint32_t deviceId);
    void Close();
    // The id the device was opened with; raises CMIDIOutException when it is not open.
    std::uint32_t GetDeviceId() const;
    State GetState() const;

    // Sends a packed short message; silent when not Opened. A refusal by the port raises
    // CMIDIOutException.
    void SendShortMsg(std::uint32_t packed);

    static std::uint32_t GetDeviceCount();
    // Raises CMIDIOutException for an id out of range.
    static void GetDeviceCaps(std::uint32_t deviceId, SMIDIDevCaps& caps);

private:
    CMIDISystem& m_system;
    std::mutex m_controlMutex;  // one Open or Close at a time
    mutable std::mutex m_mutex; // the state, the id and the port, against senders
    std::unique_ptr<IMIDIOutBackend> m_backend;
    std::uint32_t m_deviceId = 0;
    State m_state = State::Closed;
};

} // namespace midi

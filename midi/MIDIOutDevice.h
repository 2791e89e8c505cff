#pragma once
// One MIDI output device: opened by id, closed, and used by any thread to send. A send never
// reaches a port that is being closed, and no lock is held while the port takes a message, so
// a port that is slow or gone delays only its own sender, never Open, Close or GetState.

#include "MIDIDevCaps.h"
#include "MIDIOutBackend.h"

#include <condition_variable>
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
    // Waits for the sends under way, then closes the port.
    void Close();
    // The id the device was opened with (also while its port is lost); raises
    // CMIDIOutException when it is not open.
    std::uint32_t GetDeviceId() const;
    // Closed too once the port is lost (its MIDI server stopped); Close then releases it.
    State GetState() const;
    bool IsLost() const;

    // Sends a packed short message; silent when not Opened or lost. A refusal by the port
    // raises CMIDIOutException.
    void SendShortMsg(std::uint32_t packed);

    static std::uint32_t GetDeviceCount();
    // Raises CMIDIOutException for an id out of range.
    static void GetDeviceCaps(std::uint32_t deviceId, SMIDIDevCaps& caps);

private:
    // Takes the port out under the lock and waits until no send uses it any more.
    std::unique_ptr<IMIDIOutBackend> Detach();

    CMIDISystem& m_system;
    std::mutex m_controlMutex;  // one Open or Close at a time
    mutable std::mutex m_mutex; // the state, the id, the port and the sends under way
    std::condition_variable m_sendsDone;
    std::unique_ptr<IMIDIOutBackend> m_backend;
    int m_sendsUnderWay = 0;
    std::uint32_t m_deviceId = 0;
    State m_state = State::Closed;
};

} // namespace midi

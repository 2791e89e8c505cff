#include "MIDIOutDevice.h"

#include "MIDIOutException.h"
#include "MIDISystem.h"

namespace midi {

CMIDIOutDevice::CMIDIOutDevice() : CMIDIOutDevice(CMIDISystem::Current()) {}

CMIDIOutDevice::CMIDIOutDevice(CMIDISystem& system) : m_system(system) {}

CMIDIOutDevice::~CMIDIOutDevice() {
    Close();
}

void CMIDIOutDevice::Open(std::uint32_t deviceId) {
    std::lock_guard control(m_controlMutex);
    std::unique_ptr<IMIDIOutBackend> old;
    {
        std::lock_guard lock(m_mutex);
        old = std::move(m_backend);
        m_state = State::Closed;
    }
    old.reset(); // closed outside the lock: no sender can hold it any more

    // Opening may take a while (an audio driver, a MIDI client); senders stay silent meanwhile.
    std::unique_ptr<IMIDIOutBackend> opened = m_system.OpenOutput(deviceId);
    std::lock_guard lock(m_mutex);
    m_backend = std::move(opened);
    m_deviceId = deviceId;
    m_state = State::Opened;
}

void CMIDIOutDevice::Close() {
    std::lock_guard control(m_controlMutex);
    std::unique_ptr<IMIDIOutBackend> old;
    {
        std::lock_guard lock(m_mutex);
        old = std::move(m_backend);
        m_state = State::Closed;
    }
}

std::uint32_t CMIDIOutDevice::GetDeviceId() const {
    std::lock_guard lock(m_mutex);
    if (m_state != State::Opened)
        throw CMIDIOutException("The MIDI output device is not open.");
    return m_deviceId;
}

CMIDIOutDevice::State CMIDIOutDevice::GetState() const {
    std::lock_guard lock(m_mutex);
    return m_state;
}

void CMIDIOutDevice::SendShortMsg(std::uint32_t packed) {
    std::lock_guard lock(m_mutex);
    if (m_state != State::Opened)
        return;
    m_backend->Send(packed);
}

std::uint32_t CMIDIOutDevice::GetDeviceCount() {
    return static_cast<std::uint32_t>(CMIDISystem::Current().GetOutputNames().size());
}

void CMIDIOutDevice::GetDeviceCaps(std::uint32_t deviceId, SMIDIDevCaps& caps) {
    const auto names = CMIDISystem::Current().GetOutputNames();
    if (deviceId >= names.size())
        throw CMIDIOutException("The specified MIDI output device does not exist.");
    caps.name = names[deviceId];
}

} // namespace midi

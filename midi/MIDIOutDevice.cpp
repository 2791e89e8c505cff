/*
 * Guards the port with m_mutex and counts sends in m_sendsUnderWay: a send takes the raw port
 * pointer and raises the count under the lock, then calls the port unlocked. Detach marks the
 * device Closed so no new send starts, waits on m_sendsDone until the count is zero, and only then
 * hands the port out to be destroyed, which keeps that pointer valid for every send.
 */
#include "MIDIOutDevice.h"

#include "MIDIOutException.h"
#include "MIDISystem.h"

namespace midi {

CMIDIOutDevice::CMIDIOutDevice() : CMIDIOutDevice(CMIDISystem::Current()) {}

CMIDIOutDevice::CMIDIOutDevice(CMIDISystem& system) : m_system(system) {}

CMIDIOutDevice::~CMIDIOutDevice() {
    Close();
}

std::unique_ptr<IMIDIOutBackend> CMIDIOutDevice::Detach() {
    std::unique_lock lock(m_mutex);
    m_state = State::Closed;
    // Sends never wait without bound, so neither does this.
    m_sendsDone.wait(lock, [this] { return m_sendsUnderWay == 0; });
    return std::move(m_backend);
}

void CMIDIOutDevice::Open(std::uint32_t deviceId) {
    std::lock_guard control(m_controlMutex);
    // If OpenOutput below throws, the Closed state set by Detach stays.
    Detach().reset(); // closed outside the lock

    // Opening may take a while (an audio driver, a MIDI client); senders stay silent meanwhile.
    std::unique_ptr<IMIDIOutBackend> opened = m_system.OpenOutput(deviceId);
    // m_mutex is taken only after opening, so GetState and senders are not held up; m_controlMutex
    // still keeps a concurrent Close out.
    std::lock_guard lock(m_mutex);
    m_backend = std::move(opened);
    m_deviceId = deviceId;
    m_state = State::Opened;
}

void CMIDIOutDevice::Close() {
    std::lock_guard control(m_controlMutex);
    Detach().reset();
}

std::uint32_t CMIDIOutDevice::GetDeviceId() const {
    std::lock_guard lock(m_mutex);
    if (m_state != State::Opened)
        throw CMIDIOutException("The MIDI output device is not open.");
    return m_deviceId;
}

CMIDIOutDevice::State CMIDIOutDevice::GetState() const {
    std::lock_guard lock(m_mutex);
    // m_backend is non-null whenever the state is Opened, as Open sets both together and Detach
    // clears the state before moving the port out.
    if (m_state == State::Opened && m_backend->IsLost())
        return State::Closed;
    return m_state;
}

bool CMIDIOutDevice::IsLost() const {
    std::lock_guard lock(m_mutex);
    return m_state == State::Opened && m_backend->IsLost();
}

void CMIDIOutDevice::SendShortMsg(std::uint32_t packed) {
    IMIDIOutBackend* backend = nullptr;
    {
        std::lock_guard lock(m_mutex);
        if (m_state != State::Opened || m_backend->IsLost())
            return;
        backend = m_backend.get();
        ++m_sendsUnderWay;
    }
    // Whatever happens, the send is over for Close.
    struct SDone {
        CMIDIOutDevice& device;
        ~SDone() {
            {
                std::lock_guard lock(device.m_mutex);
                --device.m_sendsUnderWay;
            }
            // Notified after the lock is released, so a waiting Detach can take it at once.
            device.m_sendsDone.notify_all();
        }
    } done{*this};
    backend->Send(packed);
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

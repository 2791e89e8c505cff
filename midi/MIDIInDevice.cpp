/*
 * Drives one input port through Closed, Opened and Started under m_controlMutex, while the
 * backend's thread enters only through Dispatch under m_dispatchMutex. The state changes that gate
 * delivery are made under m_dispatchMutex, so Dispatch sees either Started with a fresh parser and
 * start time, or returns at once. Open, Start, Stop and Close run one at a time, and the receiver,
 * id and state are atomics, so they can be read without the control lock.
 */
#include "MIDIInDevice.h"

#include "MIDIInException.h"
#include "MIDIReceiver.h"
#include "MIDISystem.h"

namespace midi {

CMIDIInDevice::CMIDIInDevice() : CMIDIInDevice(CMIDISystem::Current()) {}

CMIDIInDevice::CMIDIInDevice(CMIDISystem& system) : m_system(system) {}

CMIDIInDevice::~CMIDIInDevice() {
    Close();
}

void CMIDIInDevice::SetReceiver(CMIDIReceiver& receiver) {
    m_receiver.store(&receiver);
}

void CMIDIInDevice::Open(std::uint32_t deviceId) {
    std::lock_guard control(m_controlMutex);
    StopLocked();
    // Dropping the old port before asking for the new one means a refused OpenInput leaves the
    // device Closed, with no port held.
    m_backend.reset();
    m_state.store(State::Closed);

    m_backend = m_system.OpenInput(deviceId);
    m_deviceId.store(deviceId);
    m_state.store(State::Opened);
}

void CMIDIInDevice::Start() {
    std::lock_guard control(m_controlMutex);
    if (m_state.load() != State::Opened)
        return;
    {
        std::lock_guard lock(m_dispatchMutex);
        m_startTime = std::chrono::steady_clock::now();
        m_parser.Reset();
        // Started is set before the backend starts, so the first event it delivers already passes
        // Dispatch's check; if the backend refuses, the catch below puts Opened back.
        m_state.store(State::Started);
    }
    try {
        m_backend->Start(
            [this](const std::uint8_t* bytes, std::size_t count) { Dispatch(bytes, count); });
    } catch (...) {
        std::lock_guard lock(m_dispatchMutex);
        m_state.store(State::Opened);
        throw;
    }
}

void CMIDIInDevice::Stop() {
    std::lock_guard control(m_controlMutex);
    StopLocked();
}

void CMIDIInDevice::StopLocked() {
    if (m_state.load() != State::Started)
        return;
    {
        // Waits for a message being handed to the receiver; none is handed after this, even
        // by a driver whose own Stop does not wait.
        std::lock_guard lock(m_dispatchMutex);
        m_state.store(State::Opened);
    }
    // The backend is stopped outside m_dispatchMutex, since a delivery under way needs that lock
    // to finish.
    m_backend->Stop();
}

void CMIDIInDevice::Close() {
    std::lock_guard control(m_controlMutex);
    StopLocked();
    m_backend.reset();
    m_state.store(State::Closed);
}

std::uint32_t CMIDIInDevice::GetDeviceId() const {
    if (m_state.load() == State::Closed)
        throw CMIDIInException("The MIDI input device is not open.");
    return m_deviceId.load();
}

CMIDIInDevice::State CMIDIInDevice::GetState() const {
    std::lock_guard control(m_controlMutex);
    if (m_backend && m_backend->IsLost())
        return State::Closed;
    return m_state.load();
}

bool CMIDIInDevice::IsLost() const {
    std::lock_guard control(m_controlMutex);
    return m_backend && m_backend->IsLost();
}

std::uint32_t CMIDIInDevice::GetDeviceCount() {
    // Counts across every driver, so valid ids run from 0 to this count minus one.
    return static_cast<std::uint32_t>(CMIDISystem::Current().GetInputNames().size());
}

void CMIDIInDevice::GetDeviceCaps(std::uint32_t deviceId, SMIDIDevCaps& caps) {
    const auto names = CMIDISystem::Current().GetInputNames();
    if (deviceId >= names.size())
        throw CMIDIInException("The specified MIDI input device does not exist.");
    caps.name = names[deviceId];
}

void CMIDIInDevice::Dispatch(const std::uint8_t* bytes, std::size_t count) {
    std::lock_guard lock(m_dispatchMutex);
    CMIDIReceiver* receiver = m_receiver.load();
    if (receiver == nullptr || m_state.load() != State::Started)
        return;
    const auto elapsed = std::chrono::steady_clock::now() - m_startTime;
    // Milliseconds since Start: an event 1500 ms after Start is stamped 1500, and the parser
    // compares these stamps for its SysEx gap.
    const auto timestamp = static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
    m_parser.Feed(bytes, count, timestamp, *receiver);
}

} // namespace midi

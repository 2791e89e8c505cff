/*
 * Holds the drivers in a fixed order and numbers their ports as one list: names are concatenated
 * driver by driver, and Locate walks the same order to turn a global id back into a driver and its
 * own index. Loss notices from every driver go to m_lossListeners. A process-wide atomic pointer
 * picks the system that Current returns.
 */
#include "MIDISystem.h"

#include "BuiltInSynthDriver.h"
#include "JackMidiDriver.h"
#include "MIDIInException.h"
#include "MIDIOutException.h"
#include "RtMidiDriver.h"

#include <atomic>

namespace midi {

namespace {

std::atomic<CMIDISystem*>& InstalledSystem() {
    static std::atomic<CMIDISystem*> installed{nullptr};
    return installed;
}

// Finds the driver and its port index for a device id; false when the id is out of range.
template <class NamesOf>
bool Locate(const std::vector<std::unique_ptr<IMIDIDriver>>& drivers, std::uint32_t id,
            NamesOf namesOf, IMIDIDriver*& driver, std::size_t& index) {
    std::size_t first = 0;
    for (const auto& candidate : drivers) {
        const std::size_t count = namesOf(*candidate).size();
        // With drivers of 1, 3 and 2 outputs, id 2 passes the first, then 2 < 1 + 3 picks the
        // second with index 1; id 6 passes all three and gives false.
        if (id < first + count) {
            driver = candidate.get();
            index = id - first;
            return true;
        }
        first += count;
    }
    return false;
}

} // namespace

CMIDISystem::CMIDISystem(std::vector<std::unique_ptr<IMIDIDriver>> drivers)
    : m_drivers(std::move(drivers)) {
    // Each driver gets the same forwarding notifier here, before any port can open.
    for (const auto& driver : m_drivers)
        driver->SetLossNotifier(
            [this](const std::string& reason) { m_lossListeners.Notify(reason); });
}

CBuiltInSynthDriver* CMIDISystem::BuiltInSynth() const {
    for (const auto& driver : m_drivers) {
        // The first built-in synthesizer driver in order; with CreateDefault that is the first
        // driver.
        if (auto* synth = dynamic_cast<CBuiltInSynthDriver*>(driver.get()))
            return synth;
    }
    return nullptr;
}

int CMIDISystem::AddLossListener(MIDILossNotifier listener) {
    return m_lossListeners.Add(std::move(listener));
}

void CMIDISystem::RemoveLossListener(int id) {
    m_lossListeners.Remove(id);
}

std::unique_ptr<CMIDISystem> CMIDISystem::CreateDefault() {
    std::vector<std::unique_ptr<IMIDIDriver>> drivers;
    drivers.push_back(std::make_unique<CBuiltInSynthDriver>());
    drivers.push_back(std::make_unique<CRtMidiDriver>());
    drivers.push_back(std::make_unique<CJackMidiDriver>());
    return std::make_unique<CMIDISystem>(std::move(drivers));
}

CMIDISystem& CMIDISystem::Current() {
    // Without an installed system, devices see this empty one: no names, and every open raises for
    // its id.
    static CMIDISystem empty;
    CMIDISystem* installed = InstalledSystem().load();
    return installed ? *installed : empty;
}

CMIDISystem* CMIDISystem::Install(CMIDISystem* system) {
    // The exchange is atomic; the previous system is returned, not deleted.
    return InstalledSystem().exchange(system);
}

std::vector<std::string> CMIDISystem::GetOutputNames() const {
    std::vector<std::string> names;
    for (const auto& driver : m_drivers) {
        auto more = driver->GetOutputNames();
        names.insert(names.end(), more.begin(), more.end());
    }
    return names;
}

std::vector<std::string> CMIDISystem::GetInputNames() const {
    std::vector<std::string> names;
    for (const auto& driver : m_drivers) {
        auto more = driver->GetInputNames();
        names.insert(names.end(), more.begin(), more.end());
    }
    return names;
}

std::unique_ptr<IMIDIOutBackend> CMIDISystem::OpenOutput(std::uint32_t id) const {
    IMIDIDriver* driver = nullptr;
    std::size_t index = 0;
    if (!Locate(
            m_drivers, id, [](IMIDIDriver& d) { return d.GetOutputNames(); }, driver, index))
        throw CMIDIOutException("The specified MIDI output device does not exist.");
    // Locate asked each driver for its names again, so the id indexes the port lists as they are
    // now.
    return driver->OpenOutput(index);
}

std::unique_ptr<IMIDIInBackend> CMIDISystem::OpenInput(std::uint32_t id) const {
    IMIDIDriver* driver = nullptr;
    std::size_t index = 0;
    if (!Locate(
            m_drivers, id, [](IMIDIDriver& d) { return d.GetInputNames(); }, driver, index))
        throw CMIDIInException("The specified MIDI input device does not exist.");
    return driver->OpenInput(index);
}

} // namespace midi
